#pragma once
// The master-data screens in the program's register: the article and till maintenance, the
// maintenance screens with a search field, the promotion prices and the grid maintenance screens.
class TSchermen;

void ZetStamgegevensSchermen(TSchermen& schermen);
