#pragma once
// Everything the game asks of the page, implemented in page.js, the one script that owns the
// document. Texts are UTF-8. The functions marked "waits" suspend the game's call (Asyncify)
// until the player has answered; the page takes no other input meanwhile.

#include <cstddef>
#include <cstdint>

extern "C" {
// The play area: Width x Height pixels of 4 bytes each, red, green, blue and alpha, as a canvas
// takes them.
void js_show_picture(const uint8_t* Pixels, int32_t Width, int32_t Height);
// The play area, Width x Height, all of one colour.
void js_fill_picture(uint8_t Red, uint8_t Green, uint8_t Blue, int32_t Width, int32_t Height);
void js_set_caption(const char* Caption);
// Name: the item's name in the menu table, its element's id ("U1").
void js_set_item_enabled(const char* Name, int Enabled);
void js_set_area_cursor(int Hand);
// Whether a game is under way, for the browser's question when the page is left.
void js_set_board(int Exists);
// Waits. Buttons: 0 OK, 1 OK / Cancel, 2 Yes / No; Icon: 0 none, 1 stop. Returns the modal
// result of the button pressed, or of the close box and Esc.
int js_message_box(const char* Text, const char* Caption, int Buttons, int Icon, int DefaultButton);
// Waits. Opens the game number dialog with Offered in its edit box (selected), or, when it is
// open, puts Offered there. Returns the entry (malloc'ed) when OK is pressed, the dialog staying
// open, or null when it was closed by its close box.
char* js_number_dialog(const char* Offered);
// Waits. Opens the results dialog with its value labels (in the order of TScoreTexts), or leaves
// it open as it is when Texts is null. Returns 1 for OK and 2 for the close box, both closing
// it, or 3 when Clear is pressed, the dialog staying open.
int js_score_dialog(const char* const* Texts);
// Closes the dialog that is open.
void js_dialog_close();
// The game has been closed: the page says so and how to play again.
void js_game_closed();
// A link's game number (?game=N) that the game refuses: the page says so.
void js_link_refused(const char* Entry);
// The main window has been created and has painted.
void js_ready();
}
