#include "export/pluartikel.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"

namespace {

using pel::db::DataSet;
using pel::db::Field;

const Field* veld(const DataSet& t, const char* naam) {
    return t.findField(QString::fromLatin1(naam));
}

QString tekst(const DataSet& t, const char* naam) {
    const Field* f = veld(t, naam);
    return f && !f->isNull() ? f->asString() : QString();
}

double getal(const DataSet& t, const char* naam) {
    const Field* f = veld(t, naam);
    return f && !f->isNull() ? f->asFloat() : 0.0;
}

std::optional<double> misschienGetal(const DataSet& t, const char* naam) {
    const Field* f = veld(t, naam);
    if (!f || f->isNull())
        return std::nullopt;
    return f->asFloat();
}

std::optional<qint64> misschienHeel(const DataSet& t, const char* naam) {
    const std::optional<double> g = misschienGetal(t, naam);
    if (!g)
        return std::nullopt;
    return qint64(*g < 0 ? *g - 0.5 : *g + 0.5);
}

qint64 heel(const DataSet& t, const char* naam) {
    return misschienHeel(t, naam).value_or(0);
}

} // namespace

PluArtikel PluArtikel::Lees(const DataSet& t) {
    PluArtikel a;
    a.Kode = heel(t, "Kode");
    a.Omschrijving = tekst(t, "Omschrijving");
    a.Eenheid = tekst(t, "Eenheid");
    a.Verkoopprijs = getal(t, "Verkoopprijs");
    a.Btw = tekst(t, "BTW");
    a.THTEtiket = tekst(t, "THTEtiket");
    a.Etiket = tekst(t, "Etiket");
    a.DagenHoudbaar = heel(t, "DagenHoudbaar");
    a.Barcode = tekst(t, "BarCode");
    a.BarcodeSoort = heel(t, "BarcodeSoort");
    a.UurloonKode = misschienHeel(t, "UurloonKode");
    a.ArtikelgroepKassa = heel(t, "ArtikelgroepKassa");
    a.KantelPrijs1 = getal(t, "KantelPrijs1");
    a.KantelAantal1 = getal(t, "KantelAantal1");
    a.KantelPrijs2 = getal(t, "KantelPrijs2");
    a.KantelAantal2 = getal(t, "KantelAantal2");
    a.Tarra = getal(t, "Tarra");
    a.NegPlu = tekst(t, "NegPlu");
    a.RetourPrijs = misschienGetal(t, "RetourPrijs");
    a.EtiketFormaat = misschienHeel(t, "EtiketFormaat");
    a.TweedePrijs = getal(t, "TweedePrijs");
    return a;
}

bool IsPluVoorKassa(const DataSet& t) {
    const Field* export_ = veld(t, "ExportKassa");
    const Field* groep = veld(t, "ArtikelgroepKassa");
    return export_ && !export_->isNull() && export_->asBoolean() && groep && !groep->isNull();
}

bool LoopPluMutaties(DataSet& tabel, const std::function<void(const PluArtikel&)>& schrijf) {
    bool gevonden = false;
    for (tabel.first(); !tabel.eof(); tabel.next()) {
        if (!IsPluVoorKassa(tabel))
            continue;
        gevonden = true;
        schrijf(PluArtikel::Lees(tabel));
    }
    return gevonden;
}
