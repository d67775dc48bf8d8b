#pragma once
// The master-data screens in the program's register: the article and till maintenance, the
// maintenance screens with a search field, the promotion prices, the grid maintenance screens, the
// PLU list and the utilities window.
class TSchermen;

void ZetStamgegevensSchermen(TSchermen& schermen);
