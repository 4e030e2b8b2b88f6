// The state of one game and the profit-rate arithmetic m * 100 / (c + v).
#pragma once

#include <string>

#include "../measures/measure_list.h"

class Game
{
public:
    // Starts a game at m = 2, c = 8, v = 2 with the fixed start texts; Rate keeps its value.
    void NewGame();

    // Reads and converts the three amounts of measure n (1..18), then applies the measure and
    // counts the pick. Any failure leaves the whole state as it was.
    void TakeMeasure(int n, const MeasureList& measures, char decimalSeparator);

    // Applies one measure with the measure-4 rule and produces the three formula texts. A pick
    // that would divide by zero or overflow fails and changes nothing.
    void ApplyMeasure(int n, float dm, float dc, float dv, char decimalSeparator);

    bool Finished() const { return Running && Picks >= 4; }

    const std::string& MText() const { return mText_; }
    const std::string& CvText() const { return cvText_; }
    const std::string& RateText() const { return rateText_; }

    float m = 0;
    float c = 0;
    float v = 0;
    float Rate = 0; // percent, as last computed
    int Picks = 0;
    bool Running = false;
    bool Measure4Taken = false; // from measure 4 on, m and v stay 0 for the rest of the game

private:
    std::string mText_;
    std::string cvText_;
    std::string rateText_;
};
