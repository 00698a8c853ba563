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

class Gamepads;
// Lets the pads do what the keys do where the keyboard's keys go now: on the
// playfield a direction steers as an arrow key, and A or Start starts a round
// as START does; in a message or a side window a direction is an arrow key, A
// is Enter and B is Escape.
void ConnectGamepads(Gamepads *pads);
