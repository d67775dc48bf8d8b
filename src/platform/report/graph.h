#pragma once
// A thin helper over Qt Charts for the graph windows: they clear the chart and create its bar,
// line or pie series at every rebuild, add points with a value, a label and a colour, set the
// series' titles and colours, hide marks and replace the chart title's lines. The helper keeps
// what was set, so tests read the series and their points back, and shows it on the chart.
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace pel::report {

enum class SeriesKind { Bar, Line, Pie };

struct ChartPoint {
    double value = 0;
    QString label;
    QColor colour;
};

struct ChartSeries {
    SeriesKind kind = SeriesKind::Bar;
    QString title;
    QColor colour;
    bool marksVisible = true; // value marks (bar and line labels, pie slice labels)
    std::vector<ChartPoint> points;
};

class Graph : public QObject {
    Q_OBJECT
public:
    explicit Graph(QChart* chart); // the chart is not owned; the helper lives as its child

    void clearSeries();
    int addSeries(SeriesKind kind); // the new series' index
    void setSeriesTitle(int series, const QString& title);
    void setSeriesColour(int series, const QColor& colour);
    void setMarksVisible(int series, bool visible);
    void addPoint(int series, double value, const QString& label, const QColor& colour);
    void setTitleLines(const QStringList& lines);

    const std::vector<ChartSeries>& series() const { return series_; }
    const ChartSeries& series(int index) const;
    QStringList titleLines() const { return titleLines_; }

    // The chart with everything set so far shown on it (changes are applied at the next turn of
    // the event loop, or here).
    QChart* chart();

private:
    ChartSeries& at(int index);
    void changed();
    void apply();

    QChart* chart_;
    std::vector<ChartSeries> series_;
    QStringList titleLines_;
    bool pending_ = false;
};

} // namespace pel::report
