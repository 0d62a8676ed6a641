// The results detail: the full result of a race already run this season,
// picked by racecourse and programme line, as the form "seiseki.frm" filled
// from the race's results record, entrant digest and quinella record.
#pragma once

constexpr int kResultsFormRows = 63;

// Fills listState.rows with the results form of race line `line` (0 = the first
// race line of the programme list) of racecourse 0..9. 0 when filled; -1
// after the notice "データが有りません" when the race has no result.
int fillResultsForm(int course, int line);
// The same without the notice.
int readResultsForm(int course, int line);

// The racecourse menu, the programme list of the racecourse chosen and the
// results of the races picked there, until "戻る".
void showResultsDetail();
