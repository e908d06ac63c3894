#include "vcl/Dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <malloc.h>
#include <sys/mman.h>

namespace {

// Qt appends the application's display name to the title of every window it shows; the
// boxes and dialogs carry exactly their own titles, so it is empty while one is open. The
// program's own title, on the main window and the error box, needs no suffix either.
class PlainTitles {
public:
    PlainTitles() : FSaved(QGuiApplication::applicationDisplayName())
    {
        QGuiApplication::setApplicationDisplayName(QString());
    }
    ~PlainTitles() { QGuiApplication::setApplicationDisplayName(FSaved); }
    PlainTitles(const PlainTitles&) = delete;
    PlainTitles& operator=(const PlainTitles&) = delete;

private:
    QString FSaved;
};

// Address space held from start-up for the error box. When memory runs out, Qt needs some to
// build and show the box that says so, and fails inside its own code without it. It is only
// mapped, never touched, so it costs no memory until it is given back. The first box of a run
// needs less than 2 MB, fonts and icons included.
class MemoryReserve {
public:
    static constexpr size_t kSize = 8u << 20;
    MemoryReserve() { Take(); }
    ~MemoryReserve() { Release(); }
    MemoryReserve(const MemoryReserve&) = delete;
    MemoryReserve& operator=(const MemoryReserve&) = delete;

    void Take()
    {
        if (FBlock)
            return;
        void* block = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        FBlock = block == MAP_FAILED ? nullptr : block;
    }
    void Release()
    {
        if (FBlock)
            munmap(FBlock, kSize);
        FBlock = nullptr;
    }

private:
    void* FBlock = nullptr;
};

MemoryReserve reserve;

// Gives the reserve to a box while it is open, and takes it again once the box has given back
// what it used.
class ReserveGivenUp {
public:
    ReserveGivenUp() { reserve.Release(); }
    ~ReserveGivenUp()
    {
        malloc_trim(0);
        reserve.Take();
    }
    ReserveGivenUp(const ReserveGivenUp&) = delete;
    ReserveGivenUp& operator=(const ReserveGivenUp&) = delete;
};

// One icon per kind of entry, chosen by name. Qt's own provider guesses a file's type from
// its first bytes, and reading a file such as /proc/kmsg blocks for good.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return icon(Drive);
        return icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return QFileDialog::tr("Drive");
        if (info.isDir())
            return QFileDialog::tr("Folder");
        const QList<QMimeType> byName = FMimeTypes.mimeTypesForFileName(info.fileName());
        if (!byName.isEmpty() && !byName.first().comment().isEmpty())
            return byName.first().comment();
        return info.suffix().isEmpty() ? QFileDialog::tr("File")
                                       : info.suffix().toUpper() + ' ' + QFileDialog::tr("File");
    }

private:
    QMimeDatabase FMimeTypes;
};

// Places a top-level window's frame in the middle of its screen's work area.
void CentreOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    const QPoint offset = window.pos() - frame.topLeft();
    window.move(area.x() + (area.width() - frame.width()) / 2 + offset.x(),
                area.y() + (area.height() - frame.height()) / 2 + offset.y());
}

// The question box: icon and text above, the two buttons centred below them. Escape answers
// No; the caption's close button closes it without an answer.
class ConfirmBox : public QDialog {
public:
    ConfirmBox(const QString& question, QWidget* parent) : QDialog(parent)
    {
        setWindowTitle("Confirm");
        const QScreen* screen =
            parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
        const int wrapWidth = screen ? screen->availableGeometry().width() / 2 : 640;

        auto* icon = new QLabel(this);
        const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(
            style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(iconSize, iconSize));
        icon->setAlignment(Qt::AlignTop);
        auto* text = new QLabel(question, this);
        text->setTextFormat(Qt::PlainText);
        text->setTextInteractionFlags(Qt::NoTextInteraction);
        if (text->fontMetrics().horizontalAdvance(question) > wrapWidth) {
            text->setWordWrap(true);
            text->setFixedWidth(wrapWidth);
        }
        Yes = new QPushButton("&Yes", this);
        No = new QPushButton("&No", this);
        Yes->setDefault(true);
        connect(Yes, &QPushButton::clicked, this, [this] { Answer(mrYes); });
        connect(No, &QPushButton::clicked, this, [this] { Answer(mrNo); });

        auto* message = new QHBoxLayout;
        message->setSpacing(style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, this) * 2);
        message->addWidget(icon);
        message->addWidget(text, 1);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(Yes);
        buttons->addWidget(No);
        buttons->addStretch(1);
        auto* layout = new QVBoxLayout(this);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->addLayout(message);
        layout->addSpacing(layout->spacing());
        layout->addLayout(buttons);
    }

    int Run()
    {
        adjustSize();
        CentreOnScreen(*this);
        Yes->setFocus();
        exec();
        return Result;
    }

    QPushButton* Yes;
    QPushButton* No;

protected:
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        QTimer::singleShot(0, this, [this] { CentreOnScreen(*this); });
    }
    bool event(QEvent* event) override
    {
        // A window manager's frame is known only once it has framed the box, shortly before
        // it activates it.
        if (event->type() == QEvent::WindowActivate && !FActivated) {
            FActivated = true;
            CentreOnScreen(*this);
        }
        return QDialog::event(event);
    }
    // The access letters work without Alt, as in the window system's own boxes.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))) {
            for (QPushButton* button : {Yes, No}) {
                const QKeySequence access = QKeySequence::mnemonic(button->text());
                if (!access.isEmpty() && access[0].key() == event->key()) {
                    button->animateClick();
                    return;
                }
            }
        }
        QDialog::keyPressEvent(event);
    }
    void reject() override { Answer(mrNo); }
    void closeEvent(QCloseEvent* event) override
    {
        event->accept();
        Answer(mrCancel);
    }

private:
    void Answer(int result)
    {
        Result = result;
        done(result == mrYes ? QDialog::Accepted : QDialog::Rejected);
    }
    int Result = mrCancel;
    bool FActivated = false;
};

// The error box; Ctrl+C copies its message, as the window system's own boxes do.
class ErrorBox : public QMessageBox {
public:
    ErrorBox(const QString& caption, const QString& text, QWidget* parent)
        : QMessageBox(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent)
    {
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::Copy)) {
            QGuiApplication::clipboard()->setText(text());
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
};

// "Bitmaps (*.bmp)|*.bmp" becomes Qt's "Bitmaps (*.bmp)".
QStringList QtFilters(const std::string& filter)
{
    QStringList parts = QString::fromStdString(filter).split('|');
    QStringList result;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString label = parts[i];
        result << (label.contains('(') ? label : label + " (" + parts[i + 1] + ")");
    }
    return result;
}

class QtUserInterface : public TUserInterface {
public:
    int Confirm(const std::string& question) override
    {
        ReserveGivenUp room;
        PlainTitles titles;
        ConfirmBox box(QString::fromStdString(question), QApplication::activeWindow());
        return box.Run();
    }

    void ShowError(const std::string& caption, const std::string& text) override
    {
        ReserveGivenUp room;
        PlainTitles titles;
        ErrorBox box(QString::fromStdString(caption), QString::fromStdString(text),
                     QApplication::activeWindow());
        box.exec();
    }

    std::optional<std::string> ChooseFile(const TFileDialogRequest& request) override
    {
        PlainTitles titles;
        NameOnlyIconProvider icons;
        QFileDialog dialog(QApplication::activeWindow());
        // Qt's own dialog looks and behaves the same on every desktop.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setIconProvider(&icons);
        dialog.setNameFilters(QtFilters(request.Filter));
        if (request.Save) {
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
            // No bar of shortcut places: emptying it would still leave its frame.
            if (QWidget* sidebar = dialog.findChild<QWidget*>("sidebar"))
                sidebar->hide();
        } else {
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            // A typed name for a file that does not exist is returned, and refused on loading.
            dialog.setFileMode(QFileDialog::AnyFile);
        }
        if (!request.FileName.empty())
            dialog.selectFile(QString::fromStdString(request.FileName));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().first().toStdString();
    }
};

QtUserInterface realInterface;
TUserInterface* current = &realInterface;

}  // namespace

TUserInterface& UserInterface() { return *current; }

void SetUserInterface(TUserInterface* ui) { current = ui ? ui : &realInterface; }

int MessageDlg(const std::string& message, TMsgDlgType, int, int) { return UserInterface().Confirm(message); }

bool TOpenPictureDialog::Execute()
{
    TFileDialogRequest request;
    request.Save = FSave;
    request.Filter = Filter;
    request.FileName = FileName;
    const auto chosen = UserInterface().ChooseFile(request);
    if (!chosen)
        return false;
    FileName = *chosen;
    return true;
}
