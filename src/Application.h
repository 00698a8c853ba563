#pragma once

// Creates the program's five windows, main window first, into their global
// variables, and wires the main window to the others.
void CreateForms();
// Everything the program does before its event loop: names the application,
// sets the font the windows were laid out for, creates the windows and shows
// the main window.
void StartGame();
// Destroys them again, side windows first.
void DestroyForms();
