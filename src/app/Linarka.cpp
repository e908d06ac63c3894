// The program block: start the application, make the main window and run it.
#include "app/Unit1.h"

int main()
{
    Application->Initialize();
    Application->SetTitle("Linarka");
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}
