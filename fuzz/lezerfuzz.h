#pragma once
// What the reader fuzz targets share: a company folder of their own with the tables a booking
// writes, a session on it and the processor's context. Each input is one result file of a DIGI
// till, booked through VerwerkKassaBestand: its first byte chooses the mode, the realtime setting
// and the machine number, the rest is the file. A file the processor refuses is fine; a crash or
// a sanitizer report is not.
#include "core/tabeldefinities.h"
#include "import/kassabestand.h"
#include "platform/db/config.h"
#include "platform/db/session.h"
#include "platform/db/tabletools.h"
#include "platform/text/format.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

class LezerFuzz {
public:
    explicit LezerFuzz(bool nieuweDriver) {
        pel::text::installDutchLocale();
        const QString data = map_.path();
        QDir().mkpath(data + "/1");
        for (const char* naam : {"KasDgOmz.db", "KasDgDiv.db", "KasDgBed.db", "KasDgUur.db", "KasDgAfr.db",
                                 "KasBnHfd.db", "KasBnRgl.db", "KasOrdHf.db", "KasOrdRg.db", "art.DB"})
            pel::db::createTable(data + "/1/" + naam, *ZoekTabelDefinitie(QString::fromLatin1(naam)));
        pel::db::createTable(data + "/bdrksn.DB", *ZoekTabelDefinitie(QStringLiteral("bdrksn.DB")));
        config_ = std::make_unique<pel::db::EngineConfig>(data + "/engine.cfg");
        sessie_ = std::make_unique<pel::db::Session>(QStringLiteral("fuzz"));
        sessie_->setConfig(config_.get());
        sessie_->setNetFileDir(data);
        sessie_->open();
        v_ = std::make_unique<KassaVerwerking>(*sessie_, data + "/1", data);
        v_->LeesDatum = QDate(2025, 12, 13);
        v_->Merk = QStringLiteral("D");
        v_->Instellingen.DigiNieuweDriver = nieuweDriver ? QStringLiteral("JA") : QStringLiteral("NEE");
        for (pel::db::Table* t : {&v_->KasDgOmzTable, &v_->KasDgDivTable, &v_->KasDgBedTable, &v_->KasDgUurTable})
            t->open();
        bestand_ = data + "/antwoord.dat";
    }

    void Boek(const uint8_t* data, size_t size) {
        if (size == 0)
            return;
        const uint8_t keuze = data[0];
        v_->WinkeltotaalModus = keuze & 1;
        v_->DagafsluitingModus = keuze & 2;
        v_->Instellingen.DigiRealTimeBuffer = keuze & 4 ? QStringLiteral("JA") : QStringLiteral("NEE");
        v_->MachineNr = QString::number((keuze >> 3) & 3);
        QFile f(bestand_);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        f.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
        f.close();
        try {
            VerwerkKassaBestand(*v_, bestand_);
        } catch (const KassaBestandFout&) {
            // a file that cannot be booked is refused whole: what a bad input may do
        }
    }

private:
    int argc_ = 1;
    char naam_[5] = "fuzz";
    char* argv_[1] = {naam_};
    QCoreApplication app_{argc_, argv_};
    QTemporaryDir map_;
    std::unique_ptr<pel::db::EngineConfig> config_;
    std::unique_ptr<pel::db::Session> sessie_;
    std::unique_ptr<KassaVerwerking> v_;
    QString bestand_;
};
