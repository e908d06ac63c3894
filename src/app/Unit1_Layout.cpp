// The window's layout description: its settings, its components and the handlers bound to
// their events.
#include "app/Unit1.h"
#include "app/Unit1_Glyphs.h"

namespace {

constexpr int kToolBarHeight = 41;
// Also the height passed for separators and the colour panel; only the width varies from row to
// row.
constexpr int kButtonSize = 33;

// Selects the branch of InitializeComponent that builds a row, and with it which of the row's
// fields are read.
enum class Kind { Button, Separator, Panel };

// Each row says only what it sets; the rest keeps the layout's defaults.
struct ToolBarItem {
    Kind kind = Kind::Button;
    const char* name = nullptr;
    int width = kButtonSize;
    const char* hint = nullptr;
    // Buttons that share a non-zero index release one another: 1 joins the eraser, highlighter and
    // pencil, 2 the five widths. Buttons left at 0 stand alone.
    int groupIndex = 0;
    // For the width buttons this is the pen width itself: SpeedButton7Click copies the sender's
    // tag into PenWidth, so a click on the row with tag 4 gives 4.
    int tag = 0;
    bool down = false;
    bool enabled = true;
    GlyphId glyph = GlyphId::New;
    // Every Button row must set this and `button`: neither is checked for null before it is used.
    void (TForm1::*onClick)(TObject*) = nullptr;
    // The form's field that receives the created button, through which other code reaches it, as
    // AppendSnapshot does to enable SpeedButton12.
    TSpeedButton* TForm1::*button = nullptr;
    // Needed in every Separator row, where it is written through unchecked; other kinds ignore it.
    TToolButton* TForm1::*separator = nullptr;
};

constexpr const char* kWidthHint = "Tloušťka čáry tužky";

// clang-format off
const ToolBarItem kItems[] = {
    {.name = "SpeedButton9", .hint = "Nový", .glyph = GlyphId::New, .onClick = &TForm1::SpeedButton9Click,
     .button = &TForm1::SpeedButton9},
    {.name = "SpeedButton8", .hint = "Otevřít", .glyph = GlyphId::Open, .onClick = &TForm1::SpeedButton8Click,
     .button = &TForm1::SpeedButton8},
    {.name = "SpeedButton10", .hint = "Uložit", .glyph = GlyphId::Save, .onClick = &TForm1::SpeedButton10Click,
     .button = &TForm1::SpeedButton10},
    {.kind = Kind::Separator, .name = "ToolButton3", .width = 8, .separator = &TForm1::ToolButton3},
    {.name = "SpeedButton12", .hint = "Zpět", .enabled = false, .glyph = GlyphId::Undo,
     .onClick = &TForm1::SpeedButton12Click, .button = &TForm1::SpeedButton12},
    {.name = "SpeedButton14", .hint = "Opakovat", .enabled = false, .glyph = GlyphId::Redo,
     .onClick = &TForm1::SpeedButton14Click, .button = &TForm1::SpeedButton14},
    {.kind = Kind::Separator, .name = "ToolButton1", .width = 70, .separator = &TForm1::ToolButton1},
    {.name = "SpeedButton2", .hint = "Guma", .groupIndex = 1, .glyph = GlyphId::Eraser,
     .onClick = &TForm1::SpeedButton2Click, .button = &TForm1::SpeedButton2},
    {.name = "SpeedButton13", .hint = "Zvýrazňovač", .groupIndex = 1, .glyph = GlyphId::Highlighter,
     .onClick = &TForm1::SpeedButton13Click, .button = &TForm1::SpeedButton13},
    {.name = "SpeedButton1", .hint = "Tužka", .groupIndex = 1, .down = true, .glyph = GlyphId::Pencil,
     .onClick = &TForm1::SpeedButton1Click, .button = &TForm1::SpeedButton1},
    {.kind = Kind::Panel, .name = "sColorsPanel1", .width = 140, .hint = "Barvy pro tužku"},
    {.name = "SpeedButton7", .hint = kWidthHint, .groupIndex = 2, .tag = 1, .glyph = GlyphId::Width1,
     .onClick = &TForm1::SpeedButton7Click, .button = &TForm1::SpeedButton7},
    {.name = "SpeedButton6", .hint = kWidthHint, .groupIndex = 2, .tag = 2, .down = true, .glyph = GlyphId::Width2,
     .onClick = &TForm1::SpeedButton7Click, .button = &TForm1::SpeedButton6},
    {.name = "SpeedButton5", .hint = kWidthHint, .groupIndex = 2, .tag = 3, .glyph = GlyphId::Width3,
     .onClick = &TForm1::SpeedButton7Click, .button = &TForm1::SpeedButton5},
    {.name = "SpeedButton4", .hint = kWidthHint, .groupIndex = 2, .tag = 4, .glyph = GlyphId::Width4,
     .onClick = &TForm1::SpeedButton7Click, .button = &TForm1::SpeedButton4},
    {.name = "SpeedButton3", .hint = kWidthHint, .groupIndex = 2, .tag = 5, .glyph = GlyphId::Width5,
     .onClick = &TForm1::SpeedButton7Click, .button = &TForm1::SpeedButton3},
    {.kind = Kind::Separator, .name = "ToolButton2", .width = 70, .separator = &TForm1::ToolButton2},
    {.name = "SpeedButton11", .hint = "Zavřít aplikaci", .glyph = GlyphId::Close,
     .onClick = &TForm1::SpeedButton11Click, .button = &TForm1::SpeedButton11},
};
// clang-format on

void LoadGlyph(TSpeedButton* button, GlyphId id)
{
    const Glyph glyph = MakeGlyph(id);
    TBitmap bitmap;
    bitmap.SetSize(glyph.Width, glyph.Height);
    // Pixels is row-major, so in a glyph 16 wide the pixel at x = 3, y = 2 is entry 2 * 16 + 3 =
    // 35. Magenta background pixels are copied like the rest.
    for (int y = 0; y < glyph.Height; ++y)
        for (int x = 0; x < glyph.Width; ++x)
            bitmap.Canvas()->SetPixel(x, y, glyph.Pixels[static_cast<size_t>(y) * glyph.Width + x]);
    button->SetGlyph(&bitmap);
}

// Turns a member function into a callable for an event. The generic parameter pack lets one
// template serve handlers with different argument lists. The form is held as a plain pointer, so
// it must outlive the event that stores the result.
template <class Handler>
auto Bind(TForm1* form, Handler handler)
{
    return [form, handler](auto... args) { (form->*handler)(args...); };
}

}  // namespace

// Builds the toolbar from kItems, then the dialogs, and binds the form's events last. Handlers use
// the component fields filled in here, so it has to run before any event fires.
void TForm1::InitializeComponent()
{
    SetBorderStyle(bsNone);
    SetColor(clWhite);
    SetCaption("Linarka");
    SetClientSize(785, 415);
    SetPosition(251, 154);

    // Comes before the loop because every item is constructed with the toolbar and added to it.
    ToolBar1 = Own(new TToolBar(this, "ToolBar1", kToolBarHeight));
    // Items are added in table order, so moving a row in kItems moves its item on the toolbar.
    for (const ToolBarItem& item : kItems) {
        switch (item.kind) {
        case Kind::Button: {
            TSpeedButton* button = Own(new TSpeedButton(ToolBar1, item.name));
            ToolBar1->Add(button, item.width, kButtonSize);
            button->SetHint(item.hint);
            // Set ahead of SetDown: in the VCL a speed button with group index 0 cannot stay down.
            button->SetGroupIndex(item.groupIndex);
            // Clicking the pressed button of a group leaves it pressed, so a tool and a width stay
            // chosen.
            button->SetAllowAllUp(false);
            button->SetTag(item.tag);
            // The rows that start down must agree with FormCreate, which sets the pencil cursor
            // and PenWidth = 2, the tag of SpeedButton6.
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
        // The field is named here rather than in the row, so a second Panel row would overwrite
        // the pointer to the first panel.
        case Kind::Panel:
            sColorsPanel1 = Own(new TsColorsPanel(ToolBar1, item.name));
            ToolBar1->Add(sColorsPanel1, item.width, kButtonSize);
            sColorsPanel1->SetHint(item.hint);
            sColorsPanel1->SetColors({"000000", "FF0000", "FF00FF", "00FF00", "0000FF"});
            // One by five cells, matching the five colours above; change both together.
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

    // FormCreate selects the first colour through sColorsPanel1, so the panel has to exist by the
    // time this event fires.
    OnCreate = Bind(this, &TForm1::FormCreate);
    OnActivate = Bind(this, &TForm1::FormActivate);
    OnPaint = Bind(this, &TForm1::FormPaint);
    OnMouseDown = Bind(this, &TForm1::FormMouseDown);
    OnMouseMove = Bind(this, &TForm1::FormMouseMove);
    OnMouseUp = Bind(this, &TForm1::FormMouseUp);
    // FormDestroy frees the undo snapshots and the sheet bitmap, which are not created through Own
    // here.
    OnDestroy = Bind(this, &TForm1::FormDestroy);
}
