#pragma once

// Leaves the game or the login sequence for a new main menu: the disconnect notice goes out, the
// connection, world, game windows and messenger link are replaced by new empty ones, and the
// connection phases start again from "no connection".
void LogoutToMainMenu();
// On an open connection: the disconnect notice (0x01) is sent and written out at once.
void SendDisconnectNotice();
// When a connection object exists: sends the disconnect notice (0x01) on it and deletes it
// (pClientSock is left null).
void SendDisconnectAndDropConnection();

class CGump;
// Adds the login screens' side buttons to a gump (counted on a shard screen).
void AddLoginSideButtons(CGump* gump);
// The new-character step of character selection: refused at five characters with "You already
// have 5 characters."; else character selection is hidden and the profession choice opens.
void OnNewCharacter();
// How often the new-character step opened the profession choice (tests).
extern int newCharacterSteps;
