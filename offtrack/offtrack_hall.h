// The off-track betting hall (ウインズ): its entrance, where tipsters talk
// and sell their predictions, and the ticket hall, where any racecourse
// racing today can be studied and bet on without going there.
#pragma once

constexpr int kTipsters = 6;
constexpr int kPredictionLines = 12;
constexpr int kPredictionLineBytes = 12;  // each line's text, without its NUL
// Talkers: 0 a random tipster at a random place (the entrance's live talk),
// 9..14 tipsters 0..5, 15..17 the interjections of tipsters 2, 3 and 4.
constexpr int kLiveTalker = 0;
constexpr int kFirstTipsterTalker = 9;
constexpr int kFirstInterjection = 15;

// From the city map on a race day; returns to it.
void visitOffTrackHall();

// The odds and ticket window of a racecourse, which the betting counter
// provides; registered at start-up. Until it is, the ticket hall says the
// counter is not open yet.
using HallOddsWindow = void (*)(int course);
void setHallOddsWindow(HallOddsWindow window);

// The tipster menu: a racecourse chosen, a prediction for its next race
// bought from one tipster after another until "  戻  る  ".
void sellPrediction();

// The talking portrait of a talker; the key that closed it, Esc as 0.
int tipsterTalk(int talker);
// The entrance's live talk, refreshed every six seconds while its menu
// waits: a random tipster's talk drawn and left standing, until
// closeKeptSpeakerDialog puts it away before the next one.
int showLiveTalk();

// ---- the pieces of a prediction ----

// The tipster's menu text (t 0..5), which is also his dialog's caption.
const char* tipsterName(int tipster);
// The conversation group and picture number (1..6) of a talker 9..17.
int talkerGroup(int talker);
int talkerPicture(int talker);
// Where the live talk of a portrait of the given size may stand: x drawn
// 15..279 and y under it, moved left so that the window and its shadow end
// inside the screen.
struct TalkPlace {
    int x, y;
};
TalkPlace liveTalkPlace(int x, int y, int pictureWidth, int pictureHeight, const char* caption, const char* firstLine);

// The twelve lines of the prediction, as they stand (NUL-terminated).
const char* predictionLine(int line);
// Back to the lines as the hall starts with them.
void resetPrediction();
// The racecourse's name into line 0, the race number into line 1.
void writePredictionHeading(int course, int raceSlot);
// The horses (1..16) ranked by the win odds held, shortest first, by an
// exchange sort.
void rankByWinOdds(int ranking[16]);
// A tipster's picks by his rule: from the ranking for tipsters 2, 3 and 4
// (tipster 2 the fifth to seventh favourites when weather is above 1),
// three different random horses for the others.
void takePicks(int tipster, int weather, const int ranking[16], int picks[3]);
// The win, bracket quinella and quinella lines from the picks a, b, c;
// r 1..10 chooses the doubling tipster's single bet.
void fillPrediction(int tipster, const int picks[3], int r);
// The fee f (2..99 hundred yen) over the first two bytes of line 11.
void writeFee(int fee);
