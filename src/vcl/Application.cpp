#include "vcl/Application.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <new>

#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/Screen.h"
#include "vcl/SysUtils.h"

namespace {
TApplication theApplication;
}

TApplication* Application = &theApplication;

TApplication::TApplication() = default;

TApplication::~TApplication() = default;

void TApplication::Initialize()
{
    // Every reported mouse move reaches the program: strokes are drawn from them.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    QCoreApplication::setAttribute(Qt::AA_CompressTabletEvents, false);
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "linarka";
        static char* argv[] = {name, nullptr};
        FOwnApp = std::make_unique<QApplication>(argc, argv);
    }
    LoadIcon();
}

void TApplication::LoadIcon()
{
    // A program carries its icon, one picture per size, under this resource folder; every
    // window takes it from the application, so it must be set before the first is created.
    const QDir folder(QStringLiteral(":/icon"));
    QIcon icon;
    for (const QString& name : folder.entryList(QDir::Files))
        icon.addFile(folder.filePath(name));
    if (!icon.isNull())
        QGuiApplication::setWindowIcon(icon);
}

void TApplication::SetTitle(const std::string& value)
{
    FTitle = value;
    QCoreApplication::setApplicationName(QString::fromStdString(value));
    QGuiApplication::setApplicationDisplayName(QString::fromStdString(value));
}

void TApplication::AddForm(TForm* form) { FForms.push_back(form); }

void TApplication::Run()
{
    if (TForm* main = MainForm()) {
        main->Show();
        QApplication::exec();
    }
    Finish();
}

void TApplication::Finish()
{
    DestroyForms();
    Screen->ReleaseCursors();
    FOwnApp.reset();
}

void TApplication::DestroyForms()
{
    for (TForm* form : FForms) {
        form->DoDestroy();
        delete form;
    }
    FForms.clear();
}

std::string TApplication::ExeName() const { return ExecutablePath(); }

void TApplication::ShowException(std::exception_ptr error) noexcept
{
    std::string message;
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        message = "Out of memory";
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unknown error";
    }
    try {
        UserInterface().ShowError(FTitle, ErrorBoxText(message));
    } catch (...) {
        // Nothing more can be done for an error box that fails itself.
    }
}
