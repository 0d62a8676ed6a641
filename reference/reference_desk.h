// The reference desk at home (資料を見る): the newspaper, the records of
// horses, jockeys and trainers, the glossary, the race programme, the
// accounts, the holdings and the big-race wins.
#pragma once
#include <string>
#include <vector>

#include "core/game_state.h"

// The view-data menu, from the home menu; returns on "   戻  る   ".
void runViewData();

// The holdings menu of the market, registered at start-up; until it is,
// the desk says it is not open yet.
using HoldingsScreen = void (*)();
void setHoldingsScreen(HoldingsScreen screen);

// The programme view: a racecourse's race list, one course after another
// (also the stable's schedule).
void showProgrammeView();

// The stallion (sire true) or mare list from every card of SIRE.DTA or
// MARE.DTA; a pick shows its pedigree. Until the list is closed.
void showStudList(bool sire);
// Fills the list rows from the cards (200 bytes each) in this year; returns
// the number of rows.
int fillStudRows(const std::string& cards, bool sire, int year);

// The management table: today's ledger in the secretary's sheet.
void showManagementTable();
// The sheet's fifteen lines from a ledger (income, expense; the totals and
// balances are worked out here).
std::vector<std::string> managementSheet(const double ledger[kLedgerRows][kLedgerColumns]);

// ---- the newspaper and the graded-race lists ----

// Today's next race at a racecourse, and a card for any runner picked.
void readNewspaper();
// The card index the newspaper reads at this moment: the next race, or the
// last when the post times are over.
int newspaperCardIndex(int nextRaceSlot);
// Fills the loaded "sinbun.frm" rows for a register horse's record (1334
// bytes) and for a runner known only by its entrant digest (22 bytes).
void fillRegisterCard(const char* horseRecord);
void fillEntryCard(const char* digestEntry);
// The rectangle's top of a runner b's card (0..15), clear of its row.
int newspaperCardTop(int runner);

// The graded races of the season (JUSHO.DTA).
void showGradedRaceList();
// The top races and the player's winners (G1.LST), the winner in a fourth
// column; fills the list rows and returns their number.
int fillBigRaceRows(const std::string& file, std::string& title);
void showBigRaceWins();

// ---- the glossary ----

// The term list and the secretary's explanation of every term picked.
void openGlossary();
// An explanation wrapped into lines of at most 40 bytes, a double-byte
// character never split, at most 20 lines.
std::vector<std::string> wrapExplanation(const std::string& text);
// Term k's explanation from the index and the text file's bytes: the line
// at its offset without its CR LF; empty for a term beyond the index.
std::string glossaryText(const std::string& index, const std::string& text, int term);
