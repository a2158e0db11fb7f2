#include "quiz/VideoVar.h"

int VideoVar::REWARD1 = 0;
bool VideoVar::getItem = false;
