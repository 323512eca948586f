/*
 * Converts QVariant values to a compact tagged byte format and back. Each value is a type byte
 * followed by its payload; strings, byte arrays, lists and maps carry a size, and containers
 * recurse through writeValue and readValue. Numbers are little-endian, and doubles and typed
 * number lists are padded to an alignment counted from the start of the buffer, so reader and
 * writer must see the same offsets. The reader moves one shared position forward and throws
 * CodecError when the input ends too early.
 */
#include "engine/standard_message_codec.h"

#include <QtCore/QList>
#include <QtCore/QtEndian>

#include <cstring>

namespace {

// These values are the bytes on the wire, so renumbering one breaks every peer that speaks the
// format. kLargeInt is read here, but writeValue never emits it.
enum Type : quint8 {
    kNull = 0,
    kTrue = 1,
    kFalse = 2,
    kInt32 = 3,
    kInt64 = 4,
    kLargeInt = 5,
    kFloat64 = 6,
    kString = 7,
    kUInt8List = 8,
    kInt32List = 9,
    kInt64List = 10,
    kFloat64List = 11,
    kList = 12,
    kMap = 13,
    kFloat32List = 14,
};

template <typename T>
void writeRaw(QByteArray& out, T value) {
    T le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), sizeof(T));
}

template <typename T>
T readRaw(const QByteArray& in, int& pos) {
    if (pos + int(sizeof(T)) > in.size()) throw CodecError("mensaje truncado");
    T value;
    std::memcpy(&value, in.constData() + pos, sizeof(T));
    pos += sizeof(T);
    return qFromLittleEndian(value);
}

// Pads with zero bytes up to the next multiple of alignment: a buffer of 2 bytes with alignment 8
// gets 6 more, and one of 16 gets none.
void writeAlignment(QByteArray& out, int alignment) {
    const int mod = out.size() % alignment;
    if (mod) out.append(QByteArray(alignment - mod, '\0'));
}

// Skips the padding without looking at its bytes. As the mirror of writeAlignment it needs pos to
// count from the same start as out.size() did when writing.
void readAlignment(const QByteArray& in, int& pos, int alignment) {
    const int mod = pos % alignment;
    if (mod) pos += alignment - mod;
    if (pos > in.size()) throw CodecError("mensaje truncado");
}

template <typename T>
void writeTypedList(QByteArray& out, quint8 type, const QList<T>& list, int alignment) {
    out.append(char(type));
    // The size comes before the padding, and readTypedList relies on this order.
    StandardMessageCodec::writeSize(out, quint32(list.size()));
    writeAlignment(out, alignment);
    for (const T& v : list) writeRaw<T>(out, v);
}

template <typename T>
QList<T> readTypedList(const QByteArray& in, int& pos, int alignment) {
    const quint32 n = StandardMessageCodec::readSize(in, pos);
    readAlignment(in, pos, alignment);
    // Computed in 64 bits and checked before reserve, so a huge count in a short message throws
    // instead of asking for memory: n = 1000000 with 8-byte items needs 8000000 bytes after pos.
    if (qint64(pos) + qint64(n) * qint64(sizeof(T)) > in.size()) throw CodecError("mensaje truncado");
    QList<T> list;
    list.reserve(n);
    for (quint32 i = 0; i < n; ++i) list.append(readRaw<T>(in, pos));
    return list;
}

}  // namespace

// Sizes below 254 take one byte; 254 and 255 are markers for a 16-bit or 32-bit size that follows.
// So 253 is the byte 253, 300 becomes 254, 44, 1, and 70000 becomes 255, 112, 17, 1, 0.
void StandardMessageCodec::writeSize(QByteArray& out, quint32 size) {
    if (size < 254) {
        out.append(char(size));
    } else if (size <= 0xffff) {
        out.append(char(254));
        writeRaw<quint16>(out, quint16(size));
    } else {
        out.append(char(255));
        writeRaw<quint32>(out, size);
    }
}

quint32 StandardMessageCodec::readSize(const QByteArray& in, int& pos) {
    if (pos >= in.size()) throw CodecError("mensaje truncado");
    const quint8 b = quint8(in[pos++]);
    if (b < 254) return b;
    if (b == 254) return readRaw<quint16>(in, pos);
    return readRaw<quint32>(in, pos);
}

void StandardMessageCodec::writeValue(QByteArray& out, const QVariant& value) {
    if (!value.isValid() || value.typeId() == QMetaType::Nullptr) {
        out.append(char(kNull));
        return;
    }
    const int type = value.typeId();
    switch (type) {
    case QMetaType::Bool:
        out.append(char(value.toBool() ? kTrue : kFalse));
        return;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
        out.append(char(kInt32));
        writeRaw<qint32>(out, value.toInt());
        return;
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        // UInt belongs here because its upper half, such as 3000000000, does not fit in the signed
        // kInt32.
        out.append(char(kInt64));
        writeRaw<qint64>(out, value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float: {
        out.append(char(kFloat64));
        writeAlignment(out, 8);
        const double d = value.toDouble();
        quint64 bits;
        // The bit pattern is moved into an integer so that writeRaw can put its bytes in
        // little-endian order. A float was widened first and reads back as a double.
        std::memcpy(&bits, &d, 8);
        writeRaw<quint64>(out, bits);
        return;
    }
    case QMetaType::QString: {
        const QByteArray utf8 = value.toString().toUtf8();
        out.append(char(kString));
        writeSize(out, quint32(utf8.size()));
        out.append(utf8);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        out.append(char(kUInt8List));
        writeSize(out, quint32(bytes.size()));
        out.append(bytes);
        return;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        // toList turns a QStringList into variants as well, so both read back as a QVariantList.
        const QVariantList list = value.toList();
        out.append(char(kList));
        writeSize(out, quint32(list.size()));
        for (const QVariant& v : list) writeValue(out, v);
        return;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        out.append(char(kMap));
        writeSize(out, quint32(map.size()));
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            writeValue(out, it.key());
            writeValue(out, it.value());
        }
        return;
    }
    default:
        break;
    }
    // The ids of these list types are looked up at run time, so they cannot be cases of the switch
    // above.
    if (type == qMetaTypeId<QList<qint32>>()) {
        writeTypedList<qint32>(out, kInt32List, value.value<QList<qint32>>(), 4);
    } else if (type == qMetaTypeId<QList<qint64>>()) {
        writeTypedList<qint64>(out, kInt64List, value.value<QList<qint64>>(), 8);
    } else if (type == qMetaTypeId<QList<double>>()) {
        const QList<double> list = value.value<QList<double>>();
        QList<quint64> bits;
        bits.reserve(list.size());
        for (double d : list) {
            quint64 b;
            std::memcpy(&b, &d, 8);
            bits.append(b);
        }
        writeTypedList<quint64>(out, kFloat64List, bits, 8);
    } else if (type == qMetaTypeId<QList<float>>()) {
        const QList<float> list = value.value<QList<float>>();
        QList<quint32> bits;
        for (float f : list) {
            quint32 b;
            std::memcpy(&b, &f, 4);
            bits.append(b);
        }
        writeTypedList<quint32>(out, kFloat32List, bits, 4);
    } else if (type == qMetaTypeId<EncodableMap>()) {
        // Unlike QVariantMap, this one keeps the order of its entries and allows keys that are not
        // text.
        const EncodableMap map = value.value<EncodableMap>();
        out.append(char(kMap));
        writeSize(out, quint32(map.entries.size()));
        for (const auto& [k, v] : map.entries) {
            writeValue(out, k);
            writeValue(out, v);
        }
    } else {
        throw CodecError(std::string("tipo no admitido por el códec: ") + value.typeName());
    }
}

// Reads the value at pos and leaves pos just behind it, which lets lists, maps and envelopes read
// values one after another.
QVariant StandardMessageCodec::readValue(const QByteArray& in, int& pos) {
    if (pos >= in.size()) throw CodecError("mensaje truncado");
    const quint8 type = quint8(in[pos++]);
    switch (type) {
    case kNull:
        return QVariant();
    case kTrue:
        return QVariant(true);
    case kFalse:
        return QVariant(false);
    case kInt32:
        return QVariant(int(readRaw<qint32>(in, pos)));
    case kInt64:
        return QVariant(qlonglong(readRaw<qint64>(in, pos)));
    case kFloat64: {
        readAlignment(in, pos, 8);
        const quint64 bits = readRaw<quint64>(in, pos);
        double d;
        std::memcpy(&d, &bits, 8);
        return QVariant(d);
    }
    // Both carry sized UTF-8 text, and a large integer is handed on as that text, not as a number.
    case kLargeInt:
    case kString: {
        const quint32 n = readSize(in, pos);
        // The sum is made in 64 bits, so a large n cannot wrap around and pass the check.
        if (qint64(pos) + n > in.size()) throw CodecError("mensaje truncado");
        const QString s = QString::fromUtf8(in.constData() + pos, int(n));
        pos += int(n);
        return QVariant(s);
    }
    case kUInt8List: {
        const quint32 n = readSize(in, pos);
        if (qint64(pos) + n > in.size()) throw CodecError("mensaje truncado");
        const QByteArray bytes = in.mid(pos, int(n));
        pos += int(n);
        return QVariant(bytes);
    }
    case kInt32List:
        return QVariant::fromValue(readTypedList<qint32>(in, pos, 4));
    case kInt64List:
        return QVariant::fromValue(readTypedList<qint64>(in, pos, 8));
    case kFloat64List: {
        const QList<quint64> bits = readTypedList<quint64>(in, pos, 8);
        QList<double> list;
        list.reserve(bits.size());
        for (quint64 b : bits) {
            double d;
            std::memcpy(&d, &b, 8);
            list.append(d);
        }
        return QVariant::fromValue(list);
    }
    case kFloat32List: {
        const QList<quint32> bits = readTypedList<quint32>(in, pos, 4);
        QList<float> list;
        for (quint32 b : bits) {
            float f;
            std::memcpy(&f, &b, 4);
            list.append(f);
        }
        return QVariant::fromValue(list);
    }
    case kList: {
        const quint32 n = readSize(in, pos);
        QVariantList list;
        // Nothing is reserved from n: each item takes at least one byte, so a count that is too
        // high ends in an exception when the input runs out.
        for (quint32 i = 0; i < n; ++i) list.append(readValue(in, pos));
        return QVariant(list);
    }
    case kMap: {
        const quint32 n = readSize(in, pos);
        EncodableMap generic;
        bool textKeys = true;
        for (quint32 i = 0; i < n; ++i) {
            QVariant k = readValue(in, pos);
            QVariant v = readValue(in, pos);
            if (k.typeId() != QMetaType::QString) textKeys = false;
            generic.entries.append({std::move(k), std::move(v)});
        }
        // One key that is not text keeps the whole map generic, with order and duplicates intact.
        if (!textKeys) return QVariant::fromValue(generic);
        QVariantMap map;
        // insert overwrites, so of two equal keys the later value stays. An empty map also ends up
        // here.
        for (const auto& [k, v] : generic.entries) map.insert(k.toString(), v);
        return QVariant(map);
    }
    default:
        throw CodecError("tipo de valor desconocido en el mensaje");
    }
}

QByteArray StandardMessageCodec::encode(const QVariant& value) {
    QByteArray out;
    writeValue(out, value);
    return out;
}

QVariant StandardMessageCodec::decode(const QByteArray& bytes) {
    // No bytes at all stand for null, although encode() writes a null as one byte.
    if (bytes.isEmpty()) return QVariant();
    int pos = 0;
    QVariant v = readValue(bytes, pos);
    if (pos != bytes.size()) throw CodecError("bytes sobrantes en el mensaje");
    return v;
}
