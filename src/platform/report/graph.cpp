#include "platform/report/graph.h"

#include "platform/report/report.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsDropShadowEffect>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>

namespace pel::report {

Graph::Graph(QChart* chart) : QObject(chart), chart_(chart) {
    // The axes' numbers as the program writes numbers elsewhere (a decimal comma).
    chart_->setLocale(QLocale());
    chart_->setLocalizeNumbers(true);
}

ChartSeries& Graph::at(int index) {
    if (index < 0 || index >= int(series_.size()))
        throw ReportError(QStringLiteral("De grafiek heeft geen reeks %1.").arg(index));
    return series_[std::size_t(index)];
}

const ChartSeries& Graph::series(int index) const {
    return const_cast<Graph*>(this)->at(index);
}

void Graph::clearSeries() {
    series_.clear();
    changed();
}

int Graph::addSeries(SeriesKind kind) {
    ChartSeries s;
    s.kind = kind;
    series_.push_back(s);
    changed();
    return int(series_.size()) - 1;
}

void Graph::setSeriesTitle(int series, const QString& title) {
    at(series).title = title;
    changed();
}

void Graph::setSeriesColour(int series, const QColor& colour) {
    at(series).colour = colour;
    changed();
}

void Graph::setMarksVisible(int series, bool visible) {
    at(series).marksVisible = visible;
    changed();
}

void Graph::addPoint(int series, double value, const QString& label, const QColor& colour) {
    at(series).points.push_back({value, label, colour});
    changed();
}

void Graph::setTitleLines(const QStringList& lines) {
    titleLines_ = lines;
    changed();
}

void Graph::setLook(const ChartLook& look) {
    look_ = look;
    changed();
}

QChart* Graph::chart() {
    if (pending_)
        apply();
    return chart_;
}

void Graph::changed() {
    // A rebuild sets many points at once; the chart is rebuilt once, afterwards.
    if (pending_)
        return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (pending_)
                apply();
        },
        Qt::QueuedConnection);
}

void Graph::applyLook() {
    // What the look leaves at its default stays the chart's own.
    if (!look_.frameVisible) {
        chart_->setBackgroundRoundness(0);
        chart_->setBackgroundPen(Qt::NoPen);
    }
    if (!look_.backWallVisible) {
        chart_->setPlotAreaBackgroundVisible(false);
        chart_->setPlotAreaBackgroundPen(Qt::NoPen);
    }
    if (look_.topMargin >= 0) {
        QMargins m = chart_->margins();
        m.setTop(look_.topMargin);
        chart_->setMargins(m);
    }
    if (look_.titleFont)
        chart_->setTitleFont(*look_.titleFont);
    if (look_.titleColour.isValid())
        chart_->setTitleBrush(look_.titleColour);
    QLegend* legend = chart_->legend();
    legend->setAlignment(look_.legendAlignment);
    if (look_.legendFont)
        legend->setFont(*look_.legendFont);
    if (look_.legendColour.isValid())
        legend->setLabelColor(look_.legendColour);
    if (look_.legendShadow > 0) {
        // A box with a shadow, as the legend of the old charts had.
        legend->setBackgroundVisible(true);
        legend->setBrush(Qt::white);
        legend->setPen(QPen(Qt::black));
        auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(legend->graphicsEffect());
        if (!shadow) {
            shadow = new QGraphicsDropShadowEffect;
            legend->setGraphicsEffect(shadow); // the legend owns it
        }
        shadow->setBlurRadius(0);
        shadow->setOffset(look_.legendShadow, look_.legendShadow);
        shadow->setColor(Qt::black);
    } else {
        legend->setGraphicsEffect(nullptr);
    }
}

void Graph::apply() {
    pending_ = false;
    applyLook();
    chart_->removeAllSeries();
    for (QAbstractAxis* axis : chart_->axes())
        chart_->removeAxis(axis);

    QStringList escaped;
    for (const QString& line : std::as_const(titleLines_))
        escaped << line.toHtmlEscaped();
    chart_->setTitle(escaped.join(QStringLiteral("<br>")));

    // Bar series of one chart stand side by side per category, as one bar series of sets.
    QBarSeries* bars = nullptr;
    std::vector<QLineSeries*> lines;
    QStringList categories;
    for (const ChartSeries& s : series_) {
        if (categories.size() < int(s.points.size()) && s.kind != SeriesKind::Pie) {
            categories.clear();
            for (const ChartPoint& p : s.points)
                categories << p.label;
        }
        switch (s.kind) {
        case SeriesKind::Bar: {
            if (!bars) {
                bars = new QBarSeries;
                chart_->addSeries(bars);
            }
            auto* set = new QBarSet(s.title);
            if (s.colour.isValid())
                set->setColor(s.colour);
            for (const ChartPoint& p : s.points)
                set->append(p.value);
            bars->append(set);
            bars->setLabelsVisible(s.marksVisible);
            break;
        }
        case SeriesKind::Line: {
            auto* line = new QLineSeries;
            line->setName(s.title);
            if (s.colour.isValid())
                line->setColor(s.colour);
            for (std::size_t i = 0; i < s.points.size(); ++i) {
                line->append(double(i), s.points[i].value);
                if (s.points[i].colour.isValid() && s.points[i].colour != s.colour)
                    line->setPointConfiguration(int(i), QXYSeries::PointConfiguration::Color,
                                                s.points[i].colour);
            }
            line->setPointsVisible(true);
            line->setPointLabelsVisible(s.marksVisible);
            chart_->addSeries(line);
            lines.push_back(line);
            break;
        }
        case SeriesKind::Pie: {
            auto* pie = new QPieSeries;
            pie->setName(s.title);
            for (const ChartPoint& p : s.points) {
                QPieSlice* slice = pie->append(p.label, p.value);
                if (p.colour.isValid())
                    slice->setColor(p.colour);
                // A slice of nothing has no place for its label: all would lie on one spot.
                slice->setLabelVisible(s.marksVisible && p.value != 0);
            }
            chart_->addSeries(pie);
            break;
        }
        }
    }
    if (bars || !lines.empty()) {
        auto* x = new QBarCategoryAxis;
        x->append(categories);
        auto* y = new QValueAxis;
        chart_->addAxis(x, Qt::AlignBottom);
        chart_->addAxis(y, Qt::AlignLeft);
        double low = 0, high = 0;
        for (const ChartSeries& s : series_)
            if (s.kind != SeriesKind::Pie)
                for (const ChartPoint& p : s.points) {
                    low = std::min(low, p.value);
                    high = std::max(high, p.value);
                }
        y->setRange(low, high > low ? high : low + 1);
        y->applyNiceNumbers();
        if (bars) {
            bars->attachAxis(x);
            bars->attachAxis(y);
        }
        for (QLineSeries* line : lines) {
            // Line points sit on the category centres: x 0 .. n-1 of the category axis.
            line->attachAxis(x);
            line->attachAxis(y);
        }
    }
    if (look_.legendMaxRows > 0) {
        const QList<QLegendMarker*> markers = chart_->legend()->markers();
        for (qsizetype i = look_.legendMaxRows; i < markers.size(); ++i)
            markers[i]->setVisible(false);
    }
}

} // namespace pel::report
