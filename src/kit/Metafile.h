#pragma once

#include <QBrush>
#include <QByteArray>
#include <QPen>
#include <QPolygonF>
#include <QRect>
#include <QRectF>

#include <optional>
#include <variant>
#include <vector>

class QPainter;

// A placeable Windows metafile, read once and kept as a list of vector
// drawing steps. Only the records our clip-art uses are drawn: window origin
// and extent, pens, brushes, polygons, polylines, ellipses and rectangles.
// Other records are skipped (object-creating ones still take their slot in
// the object table, so later indices stay right).
class Metafile
{
public:
    // nullopt for anything malformed: wrong magic or checksum, a header or
    // record that runs past the end, bad counts or object indices, no
    // end-of-file record.
    static std::optional<Metafile> fromData(const QByteArray &data);

    // The picture's frame in its own units, from the placeable header.
    QRect bounds() const { return m_bounds; }

    // Draws the picture stretched over target, antialiased and as vectors,
    // so it stays sharp at any scale or device pixel ratio.
    void draw(QPainter &painter, const QRectF &target) const;

private:
    struct Window
    {
        bool origin; // origin or extent
        QPointF value;
    };
    struct Shape
    {
        enum Kind { Polygon, Polyline, Ellipse, Rectangle } kind;
        QPolygonF points; // polygon and polyline
        QRectF rect;      // ellipse and rectangle
    };
    using Step = std::variant<Window, QPen, QBrush, Shape>;

    bool readRecords(const QByteArray &data, qsizetype end, quint16 objectCount);

    QRect m_bounds;
    std::vector<Step> m_steps;
};
