// The canonical text of a board's state: counters, the hand, every station's items with their positions as float
// bits, the counter places, the waiting queue and the generators. Two boards that played the same agree byte for
// byte.
#pragma once

#include <string>

namespace Mervale {
class Board;
}

namespace GameTest {

std::string DumpBoard(Mervale::Board& board);
// The first line where two dumps differ, for the failure message.
std::string FirstDifference(const std::string& a, const std::string& b);

} // namespace GameTest
