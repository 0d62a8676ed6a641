// The monthly bill for the player's horses: training fees for the horses in
// training, keeping costs for the ranch's mares, foals and own stallions.
#pragma once
#include <string>

constexpr int kTrainingFeePerHorse = 40;   // 万 a month
constexpr int kKeepingCostPerAnimal = 10;  // 万 a month

struct HerdCount {
    int inTraining;  // H: horses in training
    int atRanch;     // R: mares, foals and own stallions
};
HerdCount countHerd();

// The secretary's bill sheet for a herd: nine Shift-JIS lines.
struct BillSheet {
    std::string line[9];
};
BillSheet billSheet(const HerdCount& herd);

// The work of the monthly pending event: the wait window, the bill in the
// secretary's dialog (closing by itself after 15 seconds), the money and the
// ledger charged, the cash shown.
void monthlyFees();
