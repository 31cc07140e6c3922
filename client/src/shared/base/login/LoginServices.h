#pragma once

// Leaves the game for the main menu: the connection phases start again from "no connection".
void LogoutToMainMenu();

class CGump;
// Adds the login screens' side buttons to a gump (least form: counted on a shard screen).
void AddLoginSideButtons(CGump* gump);
// The new-character step of character selection: refused at five characters with "You already
// have 5 characters."; else the profession choice opens (least form: counted).
void OnNewCharacter();
// How often the new-character step opened the profession choice (tests).
extern int newCharacterSteps;
