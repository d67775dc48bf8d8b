/*
 * Turns the records of a change table into PluArtikel values and decides which of them go to the
 * tills. PluVelden looks the fields up once and keeps pointers to them; its methods then read the
 * record the data set stands on, so it must not outlive that data set. LoopPluMutaties applies the
 * rule to a record first and reads the full article only when it passes. The pluveld functions at
 * the end hand zero patterns on to the field encoders.
 */
#include "export/pluartikel.h"

#include "export/uitwisseling.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/table.h"

#include <QScopeGuard>

namespace {

using pel::db::DataSet;
using pel::db::Field;

// ArtikelgroepKassa is tested for being filled, not for its value, so group 0 passes. A table that
// lacks one of the two fields has no eligible records.
bool voorKassa(const Field* exportKassa, const Field* artikelgroepKassa) {
    return exportKassa && !exportKassa->isNull() && exportKassa->asBoolean() && artikelgroepKassa &&
           !artikelgroepKassa->isNull();
}

// The fields a walk reads, looked up once per walk rather than once per record.
struct PluVelden {
    // The pointers have no initial value of their own: a field declared below but left out of this
    // list would be read through an undefined pointer. A field the table lacks gives null, which
    // the readers below take as empty.
    explicit PluVelden(const DataSet& t) {
        for (auto& [doel, naam] : std::initializer_list<std::pair<const Field**, const char*>>{
                 {&Kode, "Kode"}, {&Omschrijving, "Omschrijving"}, {&Eenheid, "Eenheid"},
                 {&Verkoopprijs, "Verkoopprijs"}, {&Btw, "BTW"}, {&THTEtiket, "THTEtiket"}, {&Etiket, "Etiket"},
                 {&DagenHoudbaar, "DagenHoudbaar"}, {&Barcode, "BarCode"}, {&BarcodeSoort, "BarcodeSoort"},
                 {&UurloonKode, "UurloonKode"}, {&ArtikelgroepKassa, "ArtikelgroepKassa"},
                 {&ExportKassa, "ExportKassa"}, {&KantelPrijs1, "KantelPrijs1"}, {&KantelAantal1, "KantelAantal1"},
                 {&KantelPrijs2, "KantelPrijs2"}, {&KantelAantal2, "KantelAantal2"}, {&Tarra, "Tarra"},
                 {&NegPlu, "NegPlu"}, {&RetourPrijs, "RetourPrijs"}, {&EtiketFormaat, "EtiketFormaat"},
                 {&TweedePrijs, "TweedePrijs"}})
            *doel = t.findField(QString::fromLatin1(naam));
    }
    const Field *Kode, *Omschrijving, *Eenheid, *Verkoopprijs, *Btw, *THTEtiket, *Etiket, *DagenHoudbaar, *Barcode,
        *BarcodeSoort, *UurloonKode, *ArtikelgroepKassa, *ExportKassa, *KantelPrijs1, *KantelAantal1, *KantelPrijs2,
        *KantelAantal2, *Tarra, *NegPlu, *RetourPrijs, *EtiketFormaat, *TweedePrijs;

    bool VoorKassa() const { return voorKassa(ExportKassa, ArtikelgroepKassa); }
    PluArtikel Lees() const;

    // The names of these fields that the table has, "A;B".
    QString Namen() const {
        // LoopPluMutaties restricts the table to these names during its walk, so a field that Lees
        // or VoorKassa uses must be in this list too, or it would not be read.
        QStringList namen;
        for (const Field* f :
             {Kode,        Omschrijving,  Eenheid,       Verkoopprijs, Btw,           THTEtiket,
              Etiket,      DagenHoudbaar, Barcode,       BarcodeSoort, UurloonKode,   ArtikelgroepKassa,
              ExportKassa, KantelPrijs1,  KantelAantal1, KantelPrijs2, KantelAantal2, Tarra,
              NegPlu,      RetourPrijs,   EtiketFormaat, TweedePrijs})
            if (f)
                namen << f->fieldName();
        return namen.join(QLatin1Char(';'));
    }
};

// Each field's value is looked up once and read in place.
bool leeg(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

QString tekst(const Field* f) {
    if (!f)
        return QString();
    const QVariant& v = f->valueRef();
    if (leeg(v))
        return QString();
    if (v.typeId() == QMetaType::QString) // texts as they are, as asString takes them
        return *static_cast<const QString*>(v.constData());
    return f->textOf(v);
}

double getal(const Field* f) {
    if (!f)
        return 0.0;
    const QVariant& v = f->valueRef();
    return leeg(v) ? 0.0 : f->floatOf(v);
}

std::optional<double> misschienGetal(const Field* f) {
    if (!f)
        return std::nullopt;
    const QVariant& v = f->valueRef();
    if (leeg(v))
        return std::nullopt;
    return f->floatOf(v);
}

std::optional<qint64> misschienHeel(const Field* f) {
    const std::optional<double> g = misschienGetal(f);
    if (!g)
        return std::nullopt;
    // Rounds to the nearest whole number, halves away from zero, because the cast alone cuts off:
    // 2.5 becomes 3.0 and gives 3, -2.5 becomes -3.0 and gives -3, 2.4 becomes 2.9 and gives 2.
    return qint64(*g < 0 ? *g - 0.5 : *g + 0.5);
}

qint64 heel(const Field* f) {
    return misschienHeel(f).value_or(0);
}

PluArtikel PluVelden::Lees() const {
    PluArtikel a;
    a.Kode = heel(Kode);
    a.Omschrijving = tekst(Omschrijving);
    a.Eenheid = tekst(Eenheid);
    a.Verkoopprijs = getal(Verkoopprijs);
    a.Btw = tekst(Btw);
    a.THTEtiket = tekst(THTEtiket);
    a.Etiket = tekst(Etiket);
    a.DagenHoudbaar = heel(DagenHoudbaar);
    a.Barcode = tekst(Barcode);
    a.BarcodeSoort = heel(BarcodeSoort);
    a.UurloonKode = misschienHeel(UurloonKode);
    a.ArtikelgroepKassa = heel(ArtikelgroepKassa);
    a.KantelPrijs1 = getal(KantelPrijs1);
    a.KantelAantal1 = getal(KantelAantal1);
    a.KantelPrijs2 = getal(KantelPrijs2);
    a.KantelAantal2 = getal(KantelAantal2);
    a.Tarra = getal(Tarra);
    a.NegPlu = tekst(NegPlu);
    a.RetourPrijs = misschienGetal(RetourPrijs);
    a.EtiketFormaat = misschienHeel(EtiketFormaat);
    a.TweedePrijs = getal(TweedePrijs);
    return a;
}

} // namespace

PluArtikel PluArtikel::Lees(const DataSet& t) {
    return PluVelden(t).Lees();
}

bool IsPluVoorKassa(const DataSet& t) {
    return PluVelden(t).VoorKassa();
}

PluVoorKassaToets::PluVoorKassaToets(const DataSet& tabel)
    : exportKassa_(tabel.findField(QStringLiteral("ExportKassa"))),
      artikelgroepKassa_(tabel.findField(QStringLiteral("ArtikelgroepKassa"))) {}

// Judges the record the data set stands on at the moment of the call, so one object serves a whole
// walk.
bool PluVoorKassaToets::operator()() const {
    return voorKassa(exportKassa_, artikelgroepKassa_);
}

// The result counts eligible records only: a table full of rows that fail the rule gives false. A
// data set that is not a Table is walked with its own cursor, which is left past the last record.
bool LoopPluMutaties(DataSet& tabel, const std::function<void(const PluArtikel&)>& schrijf) {
    bool gevonden = false;
    const PluVelden velden(tabel);
    // A table that reads whole rows reads only the record's fields for the walk (some twenty of
    // its some fifty), and whole rows again after it.
    auto* const alsTabel = dynamic_cast<pel::db::Table*>(&tabel);
    // Stays null when the caller had already chosen fields to read or the data set is no Table;
    // both restores then leave things alone.
    pel::db::Table* tafel = nullptr;
    if (alsTabel && alsTabel->fieldsToRead().isEmpty()) {
        tafel = alsTabel;
        tafel->setFieldsToRead(velden.Namen());
    }
    // Covers a walk that is left by an exception, for example from schrijf. The guard runs while
    // that exception is under way, and a second one escaping from it would end the program, hence
    // the catch.
    auto herstel = qScopeGuard([tafel] {
        if (!tafel)
            return;
        try {
            tafel->setFieldsToRead(QString());
        } catch (...) { // leaving on an error of its own
        }
    });
    const auto record = [&] {
        if (!velden.VoorKassa())
            return;
        gevonden = true;
        schrijf(velden.Lees());
    };
    // A table's rows are read in pages of plain values instead of as the cursor's records; the
    // cursor stays where it was.
    if (alsTabel)
        alsTabel->scan(record);
    else
        for (tabel.first(); !tabel.eof(); tabel.next())
            record();
    herstel.dismiss(); // after the walk an error of the restore is raised
    if (tafel)
        tafel->setFieldsToRead(QString());
    return gevonden;
}

namespace pluveld {

QString nul(const char* patroon, double waarde) {
    return NulPatroon(QLatin1StringView(patroon), waarde);
}

QString nul(const char* patroon, qint64 waarde) {
    return NulPatroon(QLatin1StringView(patroon), pel::text::Decimal::fromUnits(waarde, 0));
}

QString centen(const char* patroon, double bedrag) {
    return Centen(QLatin1StringView(patroon), bedrag);
}

namespace {
// Counts the zeros and ignores other characters, so the appending forms suit patterns of zeros
// alone: "0000" gives a width of 4.
qsizetype nullenIn(const char* patroon) {
    qsizetype n = 0;
    for (; *patroon; ++patroon)
        n += *patroon == '0';
    return n;
}

} // namespace

void nul(QString& regel, const char* patroon, double waarde) {
    VoegNulPatroonToe(regel, nullenIn(patroon), waarde);
}

void nul(QString& regel, const char* patroon, qint64 waarde) {
    VoegHeelNulPatroonToe(regel, nullenIn(patroon), waarde);
}

void centen(QString& regel, const char* patroon, double bedrag) {
    VoegCentenToe(regel, nullenIn(patroon), bedrag);
}

} // namespace pluveld
