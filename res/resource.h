// Ids of the program's icon and pictures (res/artwork.rc), shared by the resource scripts and
// the code that loads them.
#pragma once

// The lowest icon id: the program file's own icon.
#define IDI_SETUP 1

#define IDB_WELCOME_LOGO      101  // 150 x 147
#define IDB_WELCOME_TEXTURE   102  // 128 x 128 tile
#define IDB_ACTION_INSTALL    103  // 48 x 48
#define IDB_ACTION_REPAIR     104  // 48 x 48
#define IDB_ACTION_UNINSTALL  105  // 48 x 48
#define IDB_HEADER_LOGO       106  // 48 x 47
#define IDB_STATE_GLYPHS      107  // 96 x 16: six 16 x 16 glyphs (tick, cross, arrow, speech box, empty, empty)
