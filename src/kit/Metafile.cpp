#include "Metafile.h"

#include <QPainter>
#include <QTransform>
#include <QtEndian>

#include <cstdlib>
#include <iterator>

namespace {

constexpr quint32 PlaceableKey = 0x9AC6CDD7;
constexpr qsizetype PlaceableSize = 22;
constexpr qsizetype HeaderSize = 18;

enum Function : quint16 {
    EndOfFile = 0x0000,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    SelectObject = 0x012D,
    DeleteObject = 0x01F0,
    CreatePenIndirect = 0x02FA,
    CreateBrushIndirect = 0x02FC,
    Polygon = 0x0324,
    Polyline = 0x0325,
    Ellipse = 0x0418,
    Rectangle = 0x041B,
    // Not drawn, but each takes a slot in the object table.
    CreatePalette = 0x00F7,
    CreatePatternBrush = 0x01F9,
    DibCreatePatternBrush = 0x0142,
    CreateFontIndirect = 0x02FB,
    CreateRegion = 0x06FF,
};

// Little-endian reads within [begin, end); any read past end marks the
// reader failed and yields 0, so callers check ok() once at the end.
class Reader
{
public:
    Reader(const QByteArray &data, qsizetype begin, qsizetype end)
        : m_data(data), m_pos(begin), m_end(end) {}

    quint16 u16()
    {
        if (m_end - m_pos < 2) {
            m_ok = false;
            return 0;
        }
        const quint16 v = qFromLittleEndian<quint16>(m_data.constData() + m_pos);
        m_pos += 2;
        return v;
    }
    qint16 s16() { return qint16(u16()); }
    quint32 u32()
    {
        const quint32 lo = u16();
        return lo | quint32(u16()) << 16;
    }
    qsizetype remaining() const { return m_end - m_pos; }
    bool ok() const { return m_ok; }

private:
    const QByteArray &m_data;
    qsizetype m_pos;
    qsizetype m_end;
    bool m_ok = true;
};

QColor colourRef(Reader &r)
{
    const quint32 ref = r.u32();
    return QColor(int(ref & 0xFF), int(ref >> 8 & 0xFF), int(ref >> 16 & 0xFF));
}

QPen readPen(Reader &r)
{
    const quint16 style = r.u16() & 0x0F;
    const int width = std::abs(int(r.s16()));
    r.s16(); // the y of the width is unused
    const QColor colour = colourRef(r);
    // Width 0 is one device pixel, which is what a Qt pen of width 0 does too.
    QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (style) {
    case 1: pen.setStyle(Qt::DashLine); break;
    case 2: pen.setStyle(Qt::DotLine); break;
    case 3: pen.setStyle(Qt::DashDotLine); break;
    case 4: pen.setStyle(Qt::DashDotDotLine); break;
    case 5: pen.setStyle(Qt::NoPen); break;
    default: break; // solid and inside-frame
    }
    return pen;
}

QBrush readBrush(Reader &r)
{
    const quint16 style = r.u16();
    const QColor colour = colourRef(r);
    const quint16 hatch = r.u16();
    switch (style) {
    case 0:
        return QBrush(colour);
    case 2: {
        static constexpr Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern,
                                                     Qt::FDiagPattern, Qt::BDiagPattern,
                                                     Qt::CrossPattern, Qt::DiagCrossPattern};
        return QBrush(colour, hatch < std::size(hatches) ? hatches[hatch] : Qt::SolidPattern);
    }
    default:
        return QBrush(Qt::NoBrush); // hollow, and pattern kinds we do not draw
    }
}

QRectF readBox(Reader &r)
{
    const qreal bottom = r.s16();
    const qreal right = r.s16();
    const qreal top = r.s16();
    const qreal left = r.s16();
    return QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
}

// The placeable header: its key, its checksum and the picture's frame.
std::optional<QRect> readPlaceable(const QByteArray &data)
{
    Reader head(data, 0, PlaceableSize);
    if (head.u32() != PlaceableKey)
        return std::nullopt;
    quint16 checksum = quint16(PlaceableKey & 0xFFFF) ^ quint16(PlaceableKey >> 16);
    quint16 words[8];
    for (quint16 &w : words) {
        w = head.u16();
        checksum ^= w;
    }
    if (head.u16() != checksum)
        return std::nullopt;
    const int left = qint16(words[1]);
    const int top = qint16(words[2]);
    const int right = qint16(words[3]);
    const int bottom = qint16(words[4]);
    const quint16 inch = words[5];
    if (right <= left || bottom <= top || inch == 0)
        return std::nullopt;
    return QRect(left, top, right - left, bottom - top);
}

struct MetaHeader
{
    qsizetype end = 0; // where the records end
    quint16 objects = 0; // the object table's size
};

// The metafile's own header, after the placeable one.
std::optional<MetaHeader> readMetaHeader(const QByteArray &data)
{
    Reader meta(data, PlaceableSize, data.size());
    const quint16 type = meta.u16();
    const quint16 headerWords = meta.u16();
    const quint16 version = meta.u16();
    const quint32 sizeWords = meta.u32();
    const quint16 objectCount = meta.u16();
    meta.u32(); // largest record
    meta.u16(); // unused
    if (!meta.ok() || (type != 1 && type != 2) || headerWords != 9
        || (version != 0x0100 && version != 0x0300))
        return std::nullopt;
    // The header's size must fit in what we were given: a cut file fails here.
    if (sizeWords < 9 || qint64(sizeWords) * 2 > qint64(data.size() - PlaceableSize))
        return std::nullopt;
    return MetaHeader{PlaceableSize + qsizetype(sizeWords) * 2, objectCount};
}

// The records' object table: pens and brushes by index, and the slots taken
// by objects we do not draw.
class ObjectTable
{
public:
    struct Object
    {
        enum Kind { Free, Pen, Brush, Other } kind = Free;
        QPen pen;
        QBrush brush;
    };

    explicit ObjectTable(quint16 size) : m_slots(size) {}

    // Puts the object in the first free slot; false when the header allowed
    // no more live objects.
    bool create(Object object)
    {
        for (Object &slot : m_slots) {
            if (slot.kind == Object::Free) {
                slot = std::move(object);
                return true;
            }
        }
        return false;
    }
    // The live object at index, or null.
    Object *at(quint16 index)
    {
        return index < m_slots.size() && m_slots[index].kind != Object::Free ? &m_slots[index] : nullptr;
    }

private:
    std::vector<Object> m_slots;
};

} // namespace

std::optional<Metafile> Metafile::fromData(const QByteArray &data)
{
    // isNull() also tells the optimiser that constData() is the real buffer.
    if (data.isNull() || data.size() < PlaceableSize + HeaderSize)
        return std::nullopt;
    const std::optional<QRect> bounds = readPlaceable(data);
    const std::optional<MetaHeader> header = bounds ? readMetaHeader(data) : std::nullopt;
    if (!header)
        return std::nullopt;
    Metafile picture;
    picture.m_bounds = *bounds;
    if (!picture.readRecords(data, header->end, header->objects))
        return std::nullopt;
    return picture;
}

// Reads the records into drawing steps, up to the end-of-file record.
bool Metafile::readRecords(const QByteArray &data, qsizetype end, quint16 objectCount)
{
    ObjectTable objects(objectCount);
    qsizetype pos = PlaceableSize + HeaderSize;
    while (true) {
        Reader rec(data, pos, end);
        const quint32 recordWords = rec.u32();
        const quint16 function = rec.u16();
        if (!rec.ok() || recordWords < 3 || qint64(recordWords) * 2 > qint64(end - pos))
            return false;
        const qsizetype next = pos + qsizetype(recordWords) * 2;
        Reader r(data, pos + 6, next);

        switch (function) {
        case EndOfFile:
            return true;
        case SetWindowOrg:
        case SetWindowExt: {
            const qreal y = r.s16();
            const qreal x = r.s16();
            if (function == SetWindowExt && (x == 0 || y == 0))
                return false;
            m_steps.emplace_back(Window{function == SetWindowOrg, QPointF(x, y)});
            break;
        }
        case CreatePenIndirect: {
            ObjectTable::Object slot{ObjectTable::Object::Pen, readPen(r), {}};
            if (!r.ok() || !objects.create(std::move(slot)))
                return false;
            break;
        }
        case CreateBrushIndirect: {
            ObjectTable::Object slot{ObjectTable::Object::Brush, {}, readBrush(r)};
            if (!r.ok() || !objects.create(std::move(slot)))
                return false;
            break;
        }
        case CreatePalette:
        case CreatePatternBrush:
        case DibCreatePatternBrush:
        case CreateFontIndirect:
        case CreateRegion:
            if (!objects.create({ObjectTable::Object::Other, {}, {}}))
                return false;
            break;
        case SelectObject:
        case DeleteObject: {
            ObjectTable::Object *object = objects.at(r.u16());
            if (!r.ok() || !object)
                return false;
            if (function == DeleteObject)
                *object = {};
            else if (object->kind == ObjectTable::Object::Pen)
                m_steps.emplace_back(object->pen);
            else if (object->kind == ObjectTable::Object::Brush)
                m_steps.emplace_back(object->brush);
            break;
        }
        case Polygon:
        case Polyline: {
            const qint16 count = r.s16();
            // The points must be in this record: a large count over a short
            // record is refused before anything is allocated.
            if (!r.ok() || count < 2 || qint64(count) * 4 > r.remaining())
                return false;
            Shape shape{function == Polygon ? Shape::Polygon : Shape::Polyline, {}, {}};
            shape.points.reserve(count);
            for (int i = 0; i < count; ++i) {
                const qreal x = r.s16();
                const qreal y = r.s16();
                shape.points.append(QPointF(x, y));
            }
            m_steps.emplace_back(std::move(shape));
            break;
        }
        case Ellipse:
        case Rectangle: {
            const QRectF box = readBox(r);
            if (!r.ok())
                return false;
            m_steps.emplace_back(
                Shape{function == Ellipse ? Shape::Ellipse : Shape::Rectangle, {}, box});
            break;
        }
        default:
            break; // drawn by nothing of ours
        }
        if (!r.ok())
            return false;
        pos = next;
    }
}

void Metafile::draw(QPainter &painter, const QRectF &target) const
{
    if (target.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QTransform base = painter.worldTransform();
    QPointF origin = m_bounds.topLeft();
    QPointF extent(m_bounds.width(), m_bounds.height());
    auto mapWindow = [&] {
        QTransform t;
        t.translate(target.x(), target.y());
        t.scale(target.width() / extent.x(), target.height() / extent.y());
        t.translate(-origin.x(), -origin.y());
        painter.setWorldTransform(t * base);
    };
    mapWindow();
    // The device context's starting pen and brush.
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::white);

    for (const Step &step : m_steps) {
        if (const auto *w = std::get_if<Window>(&step)) {
            (w->origin ? origin : extent) = w->value;
            mapWindow();
        } else if (const auto *pen = std::get_if<QPen>(&step)) {
            painter.setPen(*pen);
        } else if (const auto *brush = std::get_if<QBrush>(&step)) {
            painter.setBrush(*brush);
        } else if (const auto *shape = std::get_if<Shape>(&step)) {
            switch (shape->kind) {
            case Shape::Polygon: painter.drawPolygon(shape->points, Qt::OddEvenFill); break;
            case Shape::Polyline: painter.drawPolyline(shape->points); break;
            case Shape::Ellipse: painter.drawEllipse(shape->rect); break;
            case Shape::Rectangle: painter.drawRect(shape->rect); break;
            }
        }
    }
    painter.restore();
}
