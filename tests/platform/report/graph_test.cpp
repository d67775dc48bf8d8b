// The chart helper: a rebuild's series and points are read back, and the chart shows them.
#include "platform/report/graph.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLocale>
#include <QGraphicsDropShadowEffect>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <gtest/gtest.h>

using namespace pel::report;

namespace {

const QStringList kDays = {"ma", "di", "wo", "do", "vr", "za", "zo"};

// A rebuild as the graph window does it: last year navy, this year red.
void rebuild(Graph& g, SeriesKind kind, int year) {
    g.clearSeries();
    g.setTitleLines({"Omzet per dag", kind == SeriesKind::Pie
                                          ? QString::number(year)
                                          : QStringLiteral("%1 - %2").arg(year - 1).arg(year)});
    if (kind == SeriesKind::Pie) {
        const int s = g.addSeries(kind);
        g.setSeriesTitle(s, QString::number(year));
        g.setSeriesColour(s, Qt::red);
        for (int d = 0; d < 7; ++d)
            g.addPoint(s, 10.0 * (d + 1), kDays[d], QColor::fromHsv(d * 50, 255, 255));
        return;
    }
    const int before = g.addSeries(kind);
    g.setSeriesTitle(before, QString::number(year - 1));
    g.setSeriesColour(before, Qt::darkBlue);
    g.setMarksVisible(before, false);
    const int now = g.addSeries(kind);
    g.setSeriesTitle(now, QString::number(year));
    g.setSeriesColour(now, Qt::red);
    g.setMarksVisible(now, false);
    for (int d = 0; d < 7; ++d) {
        g.addPoint(before, d, kDays[d], Qt::darkBlue);
        g.addPoint(now, 2.5 * d, kDays[d], Qt::red);
    }
}

TEST(Graph, BarSeriesPointsAreReadBackAndShown) {
    QChart chart;
    Graph g(&chart);
    rebuild(g, SeriesKind::Bar, 2013);
    rebuild(g, SeriesKind::Bar, 2013); // a second rebuild replaces, it does not add

    ASSERT_EQ(g.series().size(), 2u);
    EXPECT_EQ(g.titleLines(), QStringList({"Omzet per dag", "2012 - 2013"}));
    const ChartSeries& now = g.series(1);
    EXPECT_EQ(now.title, "2013");
    EXPECT_EQ(now.colour, QColor(Qt::red));
    EXPECT_FALSE(now.marksVisible);
    ASSERT_EQ(now.points.size(), 7u);
    EXPECT_DOUBLE_EQ(now.points[4].value, 10.0);
    EXPECT_EQ(now.points[4].label, "vr");

    // On the chart: one bar series with a set per year, side by side.
    ASSERT_EQ(g.chart()->series().size(), 1);
    auto* bars = qobject_cast<QBarSeries*>(chart.series().at(0));
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->count(), 2);
    EXPECT_EQ(bars->barSets().at(1)->label(), "2013");
    EXPECT_EQ(bars->barSets().at(1)->color(), QColor(Qt::red));
    EXPECT_DOUBLE_EQ(bars->barSets().at(1)->at(4), 10.0);
    EXPECT_FALSE(bars->isLabelsVisible());
    EXPECT_TRUE(chart.title().contains("2012 - 2013"));
    EXPECT_THROW(g.addPoint(5, 1, "x", Qt::red), std::exception);
}

// The value axis writes its numbers with the program's decimal comma.
TEST(Graph, TheValueAxisWritesDecimalCommas) {
    const QLocale vorige;
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
    auto* chart = new QChart;
    QChartView view(chart);
    view.resize(600, 400);
    view.show();
    Graph g(chart);
    rebuild(g, SeriesKind::Line, 2013);
    for (int i = 0; i < 5; ++i) // the axes are laid out over a few passes
        QCoreApplication::processEvents();
    QStringList getallen;
    for (QGraphicsItem* item : view.scene()->items())
        if (auto* tekst = dynamic_cast<QGraphicsTextItem*>(item); tekst && tekst->toPlainText().contains(u'0'))
            getallen << tekst->toPlainText();
    QLocale::setDefault(vorige);
    ASSERT_FALSE(getallen.isEmpty());
    EXPECT_TRUE(getallen.join(u' ').contains(u',')) << getallen.join(u' ').toStdString();
    EXPECT_FALSE(getallen.join(u' ').contains(u'.')) << getallen.join(u' ').toStdString();
}

TEST(Graph, LineAndPieSeries) {
    QChart chart;
    Graph g(&chart);
    rebuild(g, SeriesKind::Line, 2024);
    ASSERT_EQ(g.chart()->series().size(), 2);
    auto* line = qobject_cast<QLineSeries*>(chart.series().at(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->name(), "2023");
    EXPECT_EQ(line->count(), 7);
    EXPECT_DOUBLE_EQ(line->at(6).y(), 6.0);

    rebuild(g, SeriesKind::Pie, 2024);
    ASSERT_EQ(g.series().size(), 1u);
    EXPECT_EQ(g.titleLines().at(1), "2024");
    ASSERT_EQ(g.chart()->series().size(), 1);
    auto* pie = qobject_cast<QPieSeries*>(chart.series().at(0));
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->count(), 7);
    EXPECT_EQ(pie->slices().at(2)->label(), "wo");
    EXPECT_DOUBLE_EQ(pie->slices().at(2)->value(), 30.0);
    EXPECT_EQ(pie->slices().at(2)->color(), QColor::fromHsv(100, 255, 255));
    EXPECT_TRUE(pie->slices().at(2)->isLabelVisible());
    EXPECT_EQ(g.series(0).points.at(2).colour, QColor::fromHsv(100, 255, 255));
    // A slot without turnover is a slice of nothing, and its label is not drawn.
    g.clearSeries();
    const int leeg = g.addSeries(SeriesKind::Pie);
    g.addPoint(leeg, 0.0, "ma", Qt::red);
    g.addPoint(leeg, 5.0, "di", Qt::blue);
    pie = qobject_cast<QPieSeries*>(g.chart()->series().at(0));
    ASSERT_NE(pie, nullptr);
    EXPECT_FALSE(pie->slices().at(0)->isLabelVisible());
    EXPECT_TRUE(pie->slices().at(1)->isLabelVisible());
}

TEST(Graph, TheLookIsReadBackAndShownAndTheLegendKeepsItsFirstRows) {
    auto* chart = new QChart;
    QChartView view(chart); // shown, so that the legend's markers are on screen
    view.resize(600, 400);
    view.show();
    Graph g(chart);
    ChartLook look;
    look.frameVisible = false;
    look.backWallVisible = false;
    look.topMargin = 2;
    QFont titel(QStringLiteral("Arial"));
    titel.setPixelSize(13);
    titel.setBold(true);
    look.titleFont = titel;
    look.titleColour = Qt::red;
    look.legendAlignment = Qt::AlignTop;
    QFont legenda(QStringLiteral("Arial"));
    legenda.setPixelSize(13);
    look.legendFont = legenda;
    look.legendColour = Qt::black;
    look.legendMaxRows = 13;
    look.legendShadow = 1;
    g.setLook(look);
    g.clearSeries();
    const int s = g.addSeries(SeriesKind::Pie);
    for (int i = 1; i <= 15; ++i)
        g.addPoint(s, i, QString::number(i), Qt::blue);

    EXPECT_EQ(g.look().topMargin, 2);
    EXPECT_EQ(g.look().legendMaxRows, 13);
    EXPECT_EQ(g.look().titleFont->pixelSize(), 13);
    QChart* c = g.chart();
    EXPECT_EQ(c->margins().top(), 2);
    EXPECT_EQ(c->backgroundPen().style(), Qt::NoPen);
    EXPECT_FALSE(c->isPlotAreaBackgroundVisible());
    EXPECT_EQ(c->plotAreaBackgroundPen().style(), Qt::NoPen);
    EXPECT_TRUE(c->titleFont().bold());
    EXPECT_EQ(c->titleFont().pixelSize(), 13);
    EXPECT_EQ(c->titleBrush().color(), QColor(Qt::red));
    EXPECT_EQ(c->legend()->alignment(), Qt::AlignTop);
    EXPECT_EQ(c->legend()->font().pixelSize(), 13);
    EXPECT_EQ(c->legend()->labelColor(), QColor(Qt::black));
    auto* schaduw = qobject_cast<QGraphicsDropShadowEffect*>(c->legend()->graphicsEffect());
    ASSERT_NE(schaduw, nullptr);
    EXPECT_EQ(schaduw->offset(), QPointF(1, 1));
    const auto zichtbaar = [c] {
        int n = 0;
        for (QLegendMarker* m : c->legend()->markers())
            n += m->isVisible();
        return n;
    };
    QCoreApplication::processEvents();
    EXPECT_EQ(c->legend()->markers().size(), 15);
    EXPECT_EQ(zichtbaar(), 13);

    // A rebuild keeps the look; seven slices are all shown.
    g.clearSeries();
    const int t = g.addSeries(SeriesKind::Pie);
    for (int i = 1; i <= 7; ++i)
        g.addPoint(t, i, QString::number(i), Qt::blue);
    EXPECT_EQ(g.chart()->margins().top(), 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(zichtbaar(), 7);

    // Without a look the chart keeps its own frame and back wall.
    QChart eigen;
    Graph h(&eigen);
    h.addSeries(SeriesKind::Bar);
    EXPECT_TRUE(h.chart()->isPlotAreaBackgroundVisible() == QChart().isPlotAreaBackgroundVisible());
    EXPECT_EQ(h.chart()->backgroundPen(), QChart().backgroundPen());
}

} // namespace
