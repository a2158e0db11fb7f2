#pragma once
// The player's progress values, each an integer entry of the encrypted
// user-data store (default 0). Every change is a load followed by a save;
// nothing is cached. Main thread only.
#include <string>

class KovraDB {
public:
    static int getUserXP();
    static void incrementUserXP(int n);

    static int getTrophyTagModule(int m);
    static void setTrophyTagModule(int m);

    static void setStartModule(int m);
    static std::string getStartModule(int m);

    static void setLengthModule(int m, int secs);
    static std::string getLengthModule(int m);

    static void setUsedModule(int m);
    static std::string getUsedModule(int m);

    static bool setHighScoresModule(int m, int score);
    static int getHighScores(int m);
    static std::string getHighScoresModule(int m);

    static void incrementUsing(const std::string& name);
    static int getUsing(const std::string& name);

    static int getDressUpItemState(int a, int b, int c);
    static void setDressUpItemState(int a, int b, int c, int state);
};
