#pragma once

class CGump;
class CAcctLoginGump;
class CLoginGump;
class CPlayCharGump;
class CDeleteCharGump;

// The steps of the login sequence that the screens' buttons and keys start. Each step sends its
// request, puts up the sequence's waiting box (one at a time, CGumpManager::waitingGump) and
// hides or closes screens; the answers arrive as packets whose handlers open the next screen.

// The login arrow (and Enter): takes the typed account and password, connects when not
// connected (the connect failure box over the panel when that fails), sends the account login
// and saves the account name and the Save Password choice.
void OnLoginArrow(CAcctLoginGump* panel);
// Character selection's back button: closes the connection and logs in again from the start with
// the stored account, so that the server list comes back.
void ReconnectAndVerify(CGump* asker);
// Escape on the account login: a fresh main menu, not connected.
void ResetToMainMenu();
// Escape on character selection: the disconnect notice, then a fresh main menu, not connected.
void OnCharSelectLogout();
// The shard list closed without a choice (Back): the connection is closed and a fresh main menu
// built.
void ShardListCancelled();
// The introduction movie from the menu: the connection goes, the movie plays, a new menu comes.
void PlayIntroMovieFromMenu();
// Play on character selection: the password box for a protected character, else the character
// login.
void OnPlayCharacter(CLoginGump* select);
// OK of the password box: the typed password must be the character's.
void OnPlayCharPasswordOk(CPlayCharGump* box);
// Delete on character selection: the question, or "No character to delete.".
void OnDeleteCharacter(CLoginGump* select);
// Yes of the question: "Deleting character... " and the delete request.
void OnDeleteCharYes(CDeleteCharGump* question);
