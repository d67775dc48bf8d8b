#pragma once
// The master-data screens in the program's register: the article and till maintenance, the
// maintenance screens with a search field and the promotion prices.
class TSchermen;

void ZetStamgegevensSchermen(TSchermen& schermen);
