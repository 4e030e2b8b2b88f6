// The program-wide references to the three windows, created once at start-up.
#pragma once

class TForm1;
class TForm2;
class TForm3;

extern TForm1* Form1; // game window
extern TForm2* Form2; // values editor
extern TForm3* Form3; // start screen, the main window
