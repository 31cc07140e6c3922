#pragma once

// Leaves the game for the main menu: the connection phases start again from "no connection".
void LogoutToMainMenu();
