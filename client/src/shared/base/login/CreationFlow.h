#pragma once

class CGump;
class ProfessionGump;
class CCharCreationGump;
class CCaldMapGump;

// The steps from New on character selection to the create request: each screen's forward and
// back buttons. Screens are hidden, not deleted, on the way forward, so that Back shows them as
// they were left.

// The profession screen's forward arrow: on to character creation with three different skills,
// else "You must have three unique skills chosen!".
void OnProfessionNext(ProfessionGump* screen);
// Its back button: character selection again (when it holds a character), else a fresh login;
// the profession screen goes.
void OnProfessionBack();
// Character creation's back button: the profession screen again.
void OnCharCreationBack();
// Its forward arrow: the name checked, then the city map.
void OnCharCreationNext(CCharCreationGump* screen);
// The city map's OK arrow (or a double click on a city): the choices into the create record, then
// the tutorial or the create request.
void OnCityChosen(CCaldMapGump* map);
// The city map's back button: character creation again; the map goes.
void OnCityMapBack();
// A login screen of the creation steps shown (1) or hidden (0); false for other gumps.
bool SetCreationScreenShown(CGump* g, int on);
