// The window's layout description: its settings, its components and the handlers bound to
// their events.
#include "app/Unit1.h"
#include "app/Unit1_Glyphs.h"

namespace {

constexpr int kToolBarHeight = 41;
constexpr int kButtonSize = 33;

// Selects the branch of InitializeComponent that builds a row, and so which ToolBarItem fields are
// read.
enum class Kind { Button, Separator, Panel };

// One row of the toolbar table. A Button row uses every field but separator; a Separator row only
// name, width and separator; a Panel row only name, width and hint. The other fields are fillers,
// so GlyphId::New in a separator row draws nothing.
struct ToolBarItem {
    Kind kind;
    const char* name;
    int width;
    const char* hint;
    // 0 for plain push buttons. The three tools share 1 and the five pencil widths share 2, so
    // that pressing one releases the others in its group.
    int groupIndex;
    // For the width buttons this is the pencil width itself: SpeedButton7Click copies the sender's
    // Tag to PenWidth, so the row tagged 4 gives width 4.
    int tag;
    // The starting choice in each group. It has to agree with FormCreate, which sets the pencil
    // cursor and PenWidth 2, matching SpeedButton1 and the row tagged 2.
    bool down;
    // False at the start for undo and redo: AppendSnapshot enables the first, and an undo step
    // enables the second.
    bool enabled;
    GlyphId glyph;
    void (TForm1::*onClick)(TObject*);
    // The TForm1 member that receives the new button. It is written through without a null check,
    // so a Button row must name one, just as a Separator row must fill the field below.
    TSpeedButton* TForm1::*button;
    TToolButton* TForm1::*separator;
};

const ToolBarItem kItems[] = {
    {Kind::Button, "SpeedButton9", kButtonSize, "Nový", 0, 0, false, true, GlyphId::New, &TForm1::SpeedButton9Click, &TForm1::SpeedButton9, nullptr},
    {Kind::Button, "SpeedButton8", kButtonSize, "Otevřít", 0, 0, false, true, GlyphId::Open, &TForm1::SpeedButton8Click, &TForm1::SpeedButton8, nullptr},
    {Kind::Button, "SpeedButton10", kButtonSize, "Uložit", 0, 0, false, true, GlyphId::Save, &TForm1::SpeedButton10Click, &TForm1::SpeedButton10, nullptr},
    {Kind::Separator, "ToolButton3", 8, nullptr, 0, 0, false, true, GlyphId::New, nullptr, nullptr, &TForm1::ToolButton3},
    {Kind::Button, "SpeedButton12", kButtonSize, "Zpět", 0, 0, false, false, GlyphId::Undo, &TForm1::SpeedButton12Click, &TForm1::SpeedButton12, nullptr},
    {Kind::Button, "SpeedButton14", kButtonSize, "Opakovat", 0, 0, false, false, GlyphId::Redo, &TForm1::SpeedButton14Click, &TForm1::SpeedButton14, nullptr},
    {Kind::Separator, "ToolButton1", 70, nullptr, 0, 0, false, true, GlyphId::New, nullptr, nullptr, &TForm1::ToolButton1},
    {Kind::Button, "SpeedButton2", kButtonSize, "Guma", 1, 0, false, true, GlyphId::Eraser, &TForm1::SpeedButton2Click, &TForm1::SpeedButton2, nullptr},
    {Kind::Button, "SpeedButton13", kButtonSize, "Zvýrazňovač", 1, 0, false, true, GlyphId::Highlighter, &TForm1::SpeedButton13Click, &TForm1::SpeedButton13, nullptr},
    {Kind::Button, "SpeedButton1", kButtonSize, "Tužka", 1, 0, true, true, GlyphId::Pencil, &TForm1::SpeedButton1Click, &TForm1::SpeedButton1, nullptr},
    {Kind::Panel, "sColorsPanel1", 140, "Barvy pro tužku", 0, 0, false, true, GlyphId::New, nullptr, nullptr, nullptr},
    {Kind::Button, "SpeedButton7", kButtonSize, "Tloušťka čáry tužky", 2, 1, false, true, GlyphId::Width1, &TForm1::SpeedButton7Click, &TForm1::SpeedButton7, nullptr},
    {Kind::Button, "SpeedButton6", kButtonSize, "Tloušťka čáry tužky", 2, 2, true, true, GlyphId::Width2, &TForm1::SpeedButton7Click, &TForm1::SpeedButton6, nullptr},
    {Kind::Button, "SpeedButton5", kButtonSize, "Tloušťka čáry tužky", 2, 3, false, true, GlyphId::Width3, &TForm1::SpeedButton7Click, &TForm1::SpeedButton5, nullptr},
    {Kind::Button, "SpeedButton4", kButtonSize, "Tloušťka čáry tužky", 2, 4, false, true, GlyphId::Width4, &TForm1::SpeedButton7Click, &TForm1::SpeedButton4, nullptr},
    {Kind::Button, "SpeedButton3", kButtonSize, "Tloušťka čáry tužky", 2, 5, false, true, GlyphId::Width5, &TForm1::SpeedButton7Click, &TForm1::SpeedButton3, nullptr},
    {Kind::Separator, "ToolButton2", 70, nullptr, 0, 0, false, true, GlyphId::New, nullptr, nullptr, &TForm1::ToolButton2},
    {Kind::Button, "SpeedButton11", kButtonSize, "Zavřít aplikaci", 0, 0, false, true, GlyphId::Close, &TForm1::SpeedButton11Click, &TForm1::SpeedButton11, nullptr},
};

// Copies the glyph pixel by pixel into a temporary bitmap. Pixels are row-major: with Width 16,
// the pixel at x = 3, y = 2 comes from index 2 * 16 + 3 = 35.
void LoadGlyph(TSpeedButton* button, GlyphId id)
{
    const Glyph glyph = MakeGlyph(id);
    TBitmap bitmap;
    bitmap.SetSize(glyph.Width, glyph.Height);
    for (int y = 0; y < glyph.Height; ++y)
        for (int x = 0; x < glyph.Width; ++x)
            bitmap.Canvas()->SetPixel(x, y, glyph.Pixels[static_cast<size_t>(y) * glyph.Width + x]);
    button->SetGlyph(&bitmap);
}

// Turns a member function into a callable for an event of whatever argument list. The lambda keeps
// a bare form pointer, so the form must still exist whenever the event fires.
template <class Handler>
auto Bind(TForm1* form, Handler handler)
{
    return [form, handler](auto... args) { (form->*handler)(args...); };
}

}  // namespace

void TForm1::InitializeComponent()
{
    SetBorderStyle(bsNone);
    SetColor(clWhite);
    SetCaption("Linarka");
    SetClientSize(785, 415);
    SetPosition(251, 154);

    ToolBar1 = Own(new TToolBar(this, "ToolBar1", kToolBarHeight));
    for (const ToolBarItem& item : kItems) {
        switch (item.kind) {
        case Kind::Button: {
            TSpeedButton* button = Own(new TSpeedButton(ToolBar1, item.name));
            ToolBar1->Add(button, item.width, kButtonSize);
            button->SetHint(item.hint);
            // The group goes in before Down, since a VCL speed button outside a group does not
            // stay pressed.
            button->SetGroupIndex(item.groupIndex);
            button->SetAllowAllUp(false);
            button->SetTag(item.tag);
            button->SetDown(item.down);
            button->SetEnabled(item.enabled);
            LoadGlyph(button, item.glyph);
            button->OnClick = Bind(this, item.onClick);
            this->*item.button = button;
            break;
        }
        case Kind::Separator: {
            TToolButton* gap = Own(new TToolButton(ToolBar1, item.name));
            ToolBar1->Add(gap, item.width, kButtonSize);
            this->*item.separator = gap;
            break;
        }
        case Kind::Panel:
            sColorsPanel1 = Own(new TsColorsPanel(ToolBar1, item.name));
            ToolBar1->Add(sColorsPanel1, item.width, kButtonSize);
            sColorsPanel1->SetHint(item.hint);
            // The 1 by 5 grid has one cell for each of these five strings, so change both
            // together. FormCreate selects index 0, the first one.
            sColorsPanel1->SetColors({"000000", "FF0000", "FF00FF", "00FF00", "0000FF"});
            sColorsPanel1->SetGrid(1, 5);
            sColorsPanel1->SetItemSize(21, 21);
            sColorsPanel1->SetItemMargin(6);
            break;
        }
    }

    OpenPictureDialog1 = Own(new TOpenPictureDialog("OpenPictureDialog1"));
    OpenPictureDialog1->Filter = "Bitmaps (*.bmp)|*.bmp";
    SavePictureDialog1 = Own(new TSavePictureDialog("SavePictureDialog1"));
    SavePictureDialog1->Filter = "Bitmaps (*.bmp)|*.bmp";

    // FormCreate uses sColorsPanel1, so the components above must exist before this event fires.
    OnCreate = Bind(this, &TForm1::FormCreate);
    OnActivate = Bind(this, &TForm1::FormActivate);
    OnPaint = Bind(this, &TForm1::FormPaint);
    OnMouseDown = Bind(this, &TForm1::FormMouseDown);
    OnMouseMove = Bind(this, &TForm1::FormMouseMove);
    OnMouseUp = Bind(this, &TForm1::FormMouseUp);
    OnDestroy = Bind(this, &TForm1::FormDestroy);
}
