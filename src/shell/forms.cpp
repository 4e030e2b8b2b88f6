/*
 * Holds the program-wide window references, null until they are set.
 */
#include "forms.h"

TForm1* Form1 = nullptr;
TForm2* Form2 = nullptr;
TForm3* Form3 = nullptr;

QPointer<QWidget> Forms::Game;
QPointer<EditorForm> Forms::Editor;
QPointer<StartScreenForm> Forms::Start;
