// The window's layout description: its settings, its components and the handlers bound to
// their events.
#include "app/Unit1.h"
#include "app/Unit1_Glyphs.h"

namespace {

constexpr int kToolBarHeight = 41;
constexpr int kButtonSize = 33;

enum class Kind { Button, Separator, Panel };

struct ToolBarItem {
    Kind kind;
    const char* name;
    int width;
    const char* hint;
    int groupIndex;
    int tag;
    bool down;
    bool enabled;
    GlyphId glyph;
    void (TForm1::*onClick)(TObject*);
};

const ToolBarItem kItems[] = {
    {Kind::Button, "SpeedButton9", kButtonSize, "Nový", 0, 0, false, true, GlyphId::New, &TForm1::SpeedButton9Click},
    {Kind::Button, "SpeedButton8", kButtonSize, "Otevřít", 0, 0, false, true, GlyphId::Open, &TForm1::SpeedButton8Click},
    {Kind::Button, "SpeedButton10", kButtonSize, "Uložit", 0, 0, false, true, GlyphId::Save, &TForm1::SpeedButton10Click},
    {Kind::Separator, "ToolButton3", 8, nullptr, 0, 0, false, true, GlyphId::New, nullptr},
    {Kind::Button, "SpeedButton12", kButtonSize, "Zpět", 0, 0, false, false, GlyphId::Undo, &TForm1::SpeedButton12Click},
    {Kind::Button, "SpeedButton14", kButtonSize, "Opakovat", 0, 0, false, false, GlyphId::Redo, &TForm1::SpeedButton14Click},
    {Kind::Separator, "ToolButton1", 70, nullptr, 0, 0, false, true, GlyphId::New, nullptr},
    {Kind::Button, "SpeedButton2", kButtonSize, "Guma", 1, 0, false, true, GlyphId::Eraser, &TForm1::SpeedButton2Click},
    {Kind::Button, "SpeedButton13", kButtonSize, "Zvýrazňovač", 1, 0, false, true, GlyphId::Highlighter, &TForm1::SpeedButton13Click},
    {Kind::Button, "SpeedButton1", kButtonSize, "Tužka", 1, 0, true, true, GlyphId::Pencil, &TForm1::SpeedButton1Click},
    {Kind::Panel, "sColorsPanel1", 140, "Barvy pro tužku", 0, 0, false, true, GlyphId::New, nullptr},
    {Kind::Button, "SpeedButton7", kButtonSize, "Tloušťka čáry tužky", 2, 1, false, true, GlyphId::Width1, &TForm1::SpeedButton7Click},
    {Kind::Button, "SpeedButton6", kButtonSize, "Tloušťka čáry tužky", 2, 2, true, true, GlyphId::Width2, &TForm1::SpeedButton7Click},
    {Kind::Button, "SpeedButton5", kButtonSize, "Tloušťka čáry tužky", 2, 3, false, true, GlyphId::Width3, &TForm1::SpeedButton7Click},
    {Kind::Button, "SpeedButton4", kButtonSize, "Tloušťka čáry tužky", 2, 4, false, true, GlyphId::Width4, &TForm1::SpeedButton7Click},
    {Kind::Button, "SpeedButton3", kButtonSize, "Tloušťka čáry tužky", 2, 5, false, true, GlyphId::Width5, &TForm1::SpeedButton7Click},
    {Kind::Separator, "ToolButton2", 70, nullptr, 0, 0, false, true, GlyphId::New, nullptr},
    {Kind::Button, "SpeedButton11", kButtonSize, "Zavřít aplikaci", 0, 0, false, true, GlyphId::Close, &TForm1::SpeedButton11Click},
};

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
    TSpeedButton** buttonFields[] = {&SpeedButton9, &SpeedButton8, &SpeedButton10, nullptr, &SpeedButton12,
                                     &SpeedButton14, nullptr, &SpeedButton2, &SpeedButton13, &SpeedButton1,
                                     nullptr, &SpeedButton7, &SpeedButton6, &SpeedButton5, &SpeedButton4,
                                     &SpeedButton3, nullptr, &SpeedButton11};
    TToolButton** separatorFields[] = {&ToolButton3, &ToolButton1, &ToolButton2};
    int separator = 0;
    int index = 0;
    for (const ToolBarItem& item : kItems) {
        switch (item.kind) {
        case Kind::Button: {
            TSpeedButton* button = Own(new TSpeedButton(ToolBar1, item.name));
            ToolBar1->Add(button, item.width, kButtonSize);
            button->SetHint(item.hint);
            button->SetGroupIndex(item.groupIndex);
            button->SetAllowAllUp(false);
            button->SetTag(item.tag);
            button->SetDown(item.down);
            button->SetEnabled(item.enabled);
            LoadGlyph(button, item.glyph);
            button->OnClick = Bind(this, item.onClick);
            *buttonFields[index] = button;
            break;
        }
        case Kind::Separator: {
            TToolButton* gap = Own(new TToolButton(ToolBar1, item.name));
            ToolBar1->Add(gap, item.width, kButtonSize);
            *separatorFields[separator++] = gap;
            break;
        }
        case Kind::Panel:
            sColorsPanel1 = Own(new TsColorsPanel(ToolBar1, item.name));
            ToolBar1->Add(sColorsPanel1, item.width, kButtonSize);
            sColorsPanel1->SetHint(item.hint);
            sColorsPanel1->SetColors({"000000", "FF0000", "FF00FF", "00FF00", "0000FF"});
            sColorsPanel1->SetGrid(1, 5);
            sColorsPanel1->SetItemSize(21, 21);
            sColorsPanel1->SetItemMargin(6);
            break;
        }
        ++index;
    }

    OpenPictureDialog1 = Own(new TOpenPictureDialog("OpenPictureDialog1"));
    OpenPictureDialog1->Filter = "Bitmaps (*.bmp)|*.bmp";
    SavePictureDialog1 = Own(new TSavePictureDialog("SavePictureDialog1"));
    SavePictureDialog1->Filter = "Bitmaps (*.bmp)|*.bmp";

    OnCreate = Bind(this, &TForm1::FormCreate);
    OnActivate = Bind(this, &TForm1::FormActivate);
    OnPaint = Bind(this, &TForm1::FormPaint);
    OnMouseDown = Bind(this, &TForm1::FormMouseDown);
    OnMouseMove = Bind(this, &TForm1::FormMouseMove);
    OnMouseUp = Bind(this, &TForm1::FormMouseUp);
    OnDestroy = Bind(this, &TForm1::FormDestroy);
}
