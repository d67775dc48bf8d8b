#pragma once
// A thin helper over Qt Charts for the graph windows: they clear the chart and create its bar,
// line or pie series at every rebuild, add points with a value, a label and a colour, set the
// series' titles and colours, hide marks and replace the chart title's lines; the window sets the
// chart's look once (frame, back wall, margin, title and legend). The helper keeps what was set, so
// tests read the series, their points and the look back, and shows it on the chart.
#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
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

// The chart's look beyond its series. Qt Charts draws in two dimensions only, so there is no 3D view
// or wall to switch off.
struct ChartLook {
    bool frameVisible = true;    // the chart's frame and outer bevel (the border of its background)
    bool backWallVisible = true; // false: the plot area's back wall transparent, without a pen
    int topMargin = -1;          // pixels above the title; -1: the chart's own
    std::optional<QFont> titleFont;
    QColor titleColour; // invalid: the chart's own
    Qt::Alignment legendAlignment = Qt::AlignTop;
    std::optional<QFont> legendFont;
    QColor legendColour;
    int legendMaxRows = 0; // legend entries shown at most (one a row); 0: all
    int legendShadow = 0;  // the legend box's shadow offset in pixels; 0: none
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
    void setLook(const ChartLook& look);

    const std::vector<ChartSeries>& series() const { return series_; }
    const ChartSeries& series(int index) const;
    QStringList titleLines() const { return titleLines_; }
    const ChartLook& look() const { return look_; }

    // The chart with everything set so far shown on it (changes are applied at the next turn of
    // the event loop, or here).
    QChart* chart();

private:
    ChartSeries& at(int index);
    void changed();
    void apply();
    void applyLook();

    QChart* chart_;
    std::vector<ChartSeries> series_;
    QStringList titleLines_;
    ChartLook look_;
    bool pending_ = false;
};

} // namespace pel::report
