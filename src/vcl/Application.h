#pragma once
// The application object: it starts Qt, creates the forms and runs them, and it guards every
// event handler, so that an error escaping one is shown in the error box and the program goes
// on. Controls include this unit for the guard alone; it needs nothing of the forms.
#include <exception>
#include <memory>
#include <string>
#include <vector>

class QApplication;
class TForm;

class TApplication {
public:
    TApplication();
    ~TApplication();
    // Uses the running Qt application when there is one (tests), else starts one that reads
    // no command line.
    void Initialize();
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& value);

    template <class T>
    void CreateForm(T*& reference)
    {
        T* form = new T();
        reference = form;
        AddForm(form);
        form->InitializeComponent();
        form->DoCreate();
    }
    // Shows the main form and delivers events until it closes; then destroys the forms.
    void Run();
    TForm* MainForm() const { return FForms.empty() ? nullptr : FForms.front(); }
    std::string ExeName() const;

    // Runs one event handler; an error that escapes it is shown in the error box.
    template <class F>
    void Guard(F&& handler) noexcept
    {
        try {
            handler();
        } catch (...) {
            ShowException(std::current_exception());
        }
    }
    // The error box, captioned with the title.
    void ShowException(std::exception_ptr error) noexcept;
    // Destroys every form created, running their destroy events.
    void DestroyForms();
    // Destroys the forms, releases the cursors and ends the Qt application it started, while
    // Qt's own statics are still there. Run ends with it; a program that never runs calls it.
    void Finish();

private:
    void AddForm(TForm* form);
    void LoadIcon();

    std::unique_ptr<QApplication> FOwnApp;
    std::string FTitle;
    std::vector<TForm*> FForms;
};

extern TApplication* Application;
