// The people of the market and the lounge speak through the speaker dialog.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

// Who speaks after a trade: the secretary at the market, the other owner
// in the lounge.
enum class Seller { Market, Lounge };

// The secretary (at the market) or the other owner (in the lounge) says the
// lines and waits for a click or a key.
void sellerSays(Seller seller, const std::vector<std::string>& lines);
// The stable lad says the lines (the season of three-year-olds).
void stableLadSays(const std::vector<std::string>& lines);
// The other owner's talk with the buttons "一覧" and "戻る": 0 for the list.
int ownerTalks(const std::vector<std::string>& lines);
