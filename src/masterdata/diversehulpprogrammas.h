#pragma once
// "Diverse hulpprogramma's": the maintenance actions behind F5 and F12. Under "A&rtikelbeheer" the
// shrinkage PLUs (number + 2000 of each PLU below 2000, rung up for shrinkage) are made as copies of
// their articles and priced; under "&Omzet" the turnover correction and the rebuild of a day from its
// receipts open. Neither article action writes the PLU-change log: the shrinkage PLUs reach the
// tills with an export of all PLUs.
#include "platform/db/table.h"
#include "platform/widgets/form.h"

class QAction;
class QMenu;
class QMenuBar;

class TDiverseHulpprogrammasForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TDiverseHulpprogrammasForm(QWidget* parent = nullptr);

    void FormCreate() override;
    void FormClose(pel::ui::CloseAction& action) override;

    // Adds the missing shrinkage PLUs: every field of the article copied by name (one that does
    // not take the value is left empty), then the number + 2000 and the prices Verkoopprijs and
    // EenheidPrijs 0. A copy that cannot be posted is left out and named in the closing message.
    void DervingsnummersAanmakenClick();
    // Every shrinkage PLU (2000 to 3999): till group 40, subgroup "40", the price 0,10 when sold
    // per piece ("stuks"), else 1,00. A post that fails stops the action with its error; what was
    // priced before it stays so.
    void PrijzenInDervingsnummersClick();
    void OmzetSplitsenClick();
    void OmzetBerekenenUitBonnenClick();

    static constexpr int kDervingsAfstand = 2000; // a shrinkage PLU's number above its article's
    static constexpr int kLaatsteDervingsnummer = 3999;

    QMenuBar* MainMenu1;
    QMenu* AlgemeenMI;
    QMenu* ArtikelbeheerMI;
    QAction* DervingsnummersAanmakenMI;
    QAction* PrijzenInDervingsnummersMI;
    QMenu* OmzetMI;
    QAction* OmzetSplitsenMI;
    QAction* OmzetBerekenenUitBonnenMI;

    // The window's own view of art.DB, into which the copies go.
    pel::db::Table ArtTabel;
};
