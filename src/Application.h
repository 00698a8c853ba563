#pragma once

// Creates the main window into Form1, without the side windows.
void CreateMainWindow();
// Creates the four side windows into their global variables and wires the
// main window to them; once only, later calls find them there.
void CreateSideWindows();
// Both: the program's five windows, main window first.
void CreateForms();
// Everything the program does before its event loop: names the application,
// sets the font the windows were laid out for, creates and shows the main
// window, and reaches the sound server once its first frame is shown. The side
// windows are built by the first menu that shows one.
void StartGame();
// Destroys the windows there are, side windows first.
void DestroyForms();

class Gamepads;
// Lets the pads do what the keys do where the keyboard's keys go now: on the
// playfield a direction steers as an arrow key, and A or Start starts a round
// as START does; in a message or a side window a direction is an arrow key, A
// is Enter and B is Escape.
void ConnectGamepads(Gamepads *pads);
