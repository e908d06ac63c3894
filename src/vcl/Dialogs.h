#pragma once
// Everything that waits for a person goes through one interface: the confirmation box, the
// error box and the file dialogs. The real one shows Qt's boxes; tests install their own.
#include <optional>
#include <string>

#include "vcl/Controls.h"

enum TMsgDlgType { mtConfirmation };
enum TModalResult { mrNone = 0, mrCancel = 2, mrYes = 6, mrNo = 7 };
constexpr int mbYesNo = 3;

struct TFileDialogRequest {
    bool Save = false;
    std::string Filter;    // "Label|pattern" pairs
    std::string FileName;  // offered to the user
};

class TUserInterface {
public:
    virtual ~TUserInterface() = default;
    // mrYes, mrNo, or mrCancel when the box was closed without an answer.
    virtual int Confirm(const std::string& question) = 0;
    virtual void ShowError(const std::string& caption, const std::string& text) = 0;
    // The full path confirmed, or nothing when the dialog was cancelled or closed.
    virtual std::optional<std::string> ChooseFile(const TFileDialogRequest& request) = 0;
};

TUserInterface& UserInterface();
// Installs another interface; nullptr brings back the real boxes.
void SetUserInterface(TUserInterface* ui);

// A modal question with the caption "Confirm", the question icon and the buttons "&Yes"
// (default) and "&No" (also Escape).
int MessageDlg(const std::string& message, TMsgDlgType type, int buttons, int helpContext);

// The picture file dialogs. FileName holds the last confirmed choice and is offered again.
class TOpenPictureDialog : public TComponent {
public:
    using TComponent::TComponent;
    std::string Filter;
    std::string FileName;
    bool Execute();

protected:
    bool FSave = false;
};

class TSavePictureDialog : public TOpenPictureDialog {
public:
    explicit TSavePictureDialog(const std::string& name = {}) : TOpenPictureDialog(name) { FSave = true; }
};
