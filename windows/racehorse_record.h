// The racehorse list and the racehorse record: every active horse of the
// register with its career and class, and a horse's record form of identity,
// pedigree, results, its last sixteen races on three pages and the three
// aptitude charts.
#pragma once
#include <string>
#include <string_view>

constexpr int kRacehorseListCap = 572;
constexpr int kRacehorseFormRows = 147;

// The class of a horse of age with its wins, starts and class money (yen)
// in a month: "新  馬", "未出走", "未勝利", "ｵｰﾌﾟﾝ " or a money class.
std::string classText(int age, int wins, int starts, long classMoney, int month);

// Fills listState.rows with the list's rows (one per listed horse, at most 572,
// the record number hidden after each row's text) and returns how many.
int fillRacehorseList(int year, int month);
// The hidden record number of a list row.
int racehorseListRecord(int row);
// Sorts the first rows by their prize columns, largest first; equal prizes
// keep register order.
void sortRacehorseListByPrize(int rows);

// Fills listState.rows with the record form of a racehorse record (1334 bytes)
// in year: the form "kyosoba.frm" and its cells.
void fillRacehorseForm(const char* record, int year);

// The list, then a record for every pick, until the list is closed.
void showRacehorseList();
// Record recordNumber of the register in the form, then the viewer.
void showRacehorseRecord(int recordNumber);
// The first horse whose 18 name bytes equal name, shown as above with the
// screen and the list state kept around it; nothing when there is none.
void showRacehorseByName(std::string_view name);
