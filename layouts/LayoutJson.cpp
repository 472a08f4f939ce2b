#include "layouts/LayoutJson.h"

#include "page/PaperFrame.h"
#include "page/SlotTable.h"
#include "platform/FilePaths.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr char FormatName[] = "zolleta-layout";
// Raised only when an older program could not read the layout correctly. A
// carried picture is read by the picture worker, whatever its kind, and
// then turned by its quarter turns, in every version so far: earlier ones
// carried bitmaps already turned, with no turns, and read the same way.
// Version 2 adds the part of each picture its frame shows: a program of
// version 1 would stretch the whole picture over a frame of the part's
// proportions, so a layout that crops any picture is written as version 2,
// which such a program refuses as newer. A layout that crops none is still
// written as version 1, byte for byte as before; a caption alone keeps
// version 1 too, as a program without captions shows the page rightly
// otherwise.
// Each picture's place is written twice: on paper in whole micrometres
// ("paper"), which this program reads, and in inches as before, which is
// what a program of either version reads, so the place stays no reason to
// raise the version.
constexpr int FormatVersion = 2;
constexpr int UncroppedFormatVersion = 1;
// Turning a part's fractions a few times may leave them a rounding past
// the whole picture.
constexpr double CropSlack = 1e-9;
constexpr char CarriedFolder[] = "pictures/";

constexpr std::array<std::pair<DisplayUnit, const char*>, 2> UnitNames{{
    {DisplayUnit::Inches, "inches"}, {DisplayUnit::Millimetres, "millimetres"}}};
constexpr std::array<std::pair<PaperOrientation, const char*>, 2> OrientationNames{{
    {PaperOrientation::Portrait, "portrait"}, {PaperOrientation::Landscape, "landscape"}}};

template <typename Value, std::size_t Count>
QString NameOf(const std::array<std::pair<Value, const char*>, Count>& names, Value value)
{
    for (const auto& [known, name] : names)
        if (known == value)
            return QString::fromLatin1(name);
    return {};
}

template <typename Value, std::size_t Count>
std::optional<Value> ValueNamed(const std::array<std::pair<Value, const char*>, Count>& names,
                                const QJsonValue& json)
{
    for (const auto& [value, name] : names)
        if (json.toString() == QLatin1String(name))
            return value;
    return std::nullopt;
}

std::optional<double> Number(const QJsonValue& json)
{
    if (!json.isDouble())
        return std::nullopt;
    return json.toDouble();
}

// A carried picture's member as written by this program: directly inside
// the pictures folder, so that it names nothing outside the archive's own.
bool IsCarriedMemberName(const QString& name)
{
    if (!name.startsWith(QLatin1String(CarriedFolder)))
        return false;
    return IsPlainFileName(name.mid(int(std::strlen(CarriedFolder))));
}

QJsonObject PictureToJson(const LayoutPicture& picture, const QDir& layoutFolder)
{
    const QRectF inches = InchesOfPaper(picture.paper);
    QJsonObject json{
        {QStringLiteral("slot"), picture.slot},
        {QStringLiteral("x"), inches.x()},
        {QStringLiteral("y"), inches.y()},
        {QStringLiteral("width"), inches.width()},
        {QStringLiteral("height"), inches.height()},
        {QStringLiteral("paper"), QJsonObject{
                                      {QStringLiteral("x"), picture.paper.x()},
                                      {QStringLiteral("y"), picture.paper.y()},
                                      {QStringLiteral("width"), picture.paper.width()},
                                      {QStringLiteral("height"), picture.paper.height()},
                                  }},
        {QStringLiteral("quarterTurns"), picture.quarterTurns},
    };
    ViewToJson(json, picture.view);
    if (!picture.carriedFile.isEmpty()) {
        json.insert(QStringLiteral("carried"), CarriedMemberName(picture));
    } else {
        const QString absolute = QFileInfo(picture.absolutePath).absoluteFilePath();
        json.insert(QStringLiteral("path"), absolute);
        json.insert(QStringLiteral("relativePath"), layoutFolder.relativeFilePath(absolute));
    }
    return json;
}

// The four numbers x, y, width and height of json, times scale.
std::optional<std::array<double, 4>> PlaceNumbers(const QJsonObject& json, double scale)
{
    std::array<double, 4> numbers{};
    const std::array<const char*, 4> names{"x", "y", "width", "height"};
    for (std::size_t index = 0; index < names.size(); ++index) {
        const auto number = Number(json.value(QLatin1String(names[index])));
        if (!number)
            return std::nullopt;
        numbers[index] = *number * scale;
    }
    return numbers;
}

// A picture's place on paper: in micrometres where this program wrote them,
// else in inches as earlier ones did; checked before it is turned into
// whole micrometres, with what is wrong in fault.
std::optional<QRect> PaperPlaceFromJson(const QJsonObject& json, QString& fault)
{
    const QJsonValue paper = json.value(QStringLiteral("paper"));
    if (!paper.isUndefined() && !paper.isObject())
        return std::nullopt;
    const auto numbers = paper.isObject() ? PlaceNumbers(paper.toObject(), 1.0)
                                          : PlaceNumbers(json, double(MicrometresPerInch));
    if (!numbers)
        return std::nullopt;
    const auto [x, y, width, height] = *numbers;
    fault = PaperPlaceFault(x, y, width, height);
    if (!fault.isEmpty())
        return std::nullopt;
    return BoundedPaperFrame(std::round(x), std::round(y), std::round(width), std::round(height));
}

std::optional<LayoutPicture> PictureFromJson(const QJsonValue& value, QString& fault)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject json = value.toObject();
    const auto slot = WholeNumber(json.value(QStringLiteral("slot")));
    const auto turns = WholeNumber(json.value(QStringLiteral("quarterTurns")));
    const std::optional<PictureView> view = ViewFromJson(json);
    if (!slot || !turns || !view)
        return std::nullopt;
    QString placeFault;
    const std::optional<QRect> place = PaperPlaceFromJson(json, placeFault);
    if (!placeFault.isEmpty())
        fault = QStringLiteral("the picture in slot %1 %2").arg(*slot).arg(placeFault);
    if (!place)
        return std::nullopt;
    LayoutPicture picture;
    picture.view = *view;
    picture.slot = *slot;
    picture.quarterTurns = *turns;
    picture.paper = *place;
    const QJsonValue carried = json.value(QStringLiteral("carried"));
    const QJsonValue path = json.value(QStringLiteral("path"));
    const QJsonValue relativePath = json.value(QStringLiteral("relativePath"));
    if (carried.isString() == path.isString())
        return std::nullopt;
    if (carried.isString()) {
        if (!IsCarriedMemberName(carried.toString()))
            return std::nullopt;
        picture.carriedFile = carried.toString();
    } else {
        if (!relativePath.isString() && !relativePath.isUndefined())
            return std::nullopt;
        picture.absolutePath = path.toString();
        picture.relativePath = relativePath.toString();
    }
    return picture;
}

} // namespace

bool IsProperCrop(const QRectF& crop)
{
    const bool finite = std::isfinite(crop.x()) && std::isfinite(crop.y()) && std::isfinite(crop.width()) &&
                        std::isfinite(crop.height());
    return finite && crop.width() > 0.0 && crop.height() > 0.0 && crop.x() >= 0.0 && crop.y() >= 0.0 &&
           crop.x() + crop.width() <= 1.0 + CropSlack && crop.y() + crop.height() <= 1.0 + CropSlack;
}

void ViewToJson(QJsonObject& json, const PictureView& view)
{
    if (!view.ShowsWhole())
        json.insert(QStringLiteral("crop"), QJsonObject{
                                                {QStringLiteral("x"), view.crop.x()},
                                                {QStringLiteral("y"), view.crop.y()},
                                                {QStringLiteral("width"), view.crop.width()},
                                                {QStringLiteral("height"), view.crop.height()},
                                            });
    if (view.caption)
        json.insert(QStringLiteral("caption"), true);
}

std::optional<PictureView> ViewFromJson(const QJsonObject& json)
{
    PictureView view;
    const QJsonValue crop = json.value(QStringLiteral("crop"));
    if (!crop.isUndefined()) {
        const QJsonObject part = crop.toObject();
        const auto x = Number(part.value(QStringLiteral("x")));
        const auto y = Number(part.value(QStringLiteral("y")));
        const auto width = Number(part.value(QStringLiteral("width")));
        const auto height = Number(part.value(QStringLiteral("height")));
        if (!crop.isObject() || !x || !y || !width || !height)
            return std::nullopt;
        view.crop = QRectF(*x, *y, *width, *height);
    }
    const QJsonValue caption = json.value(QStringLiteral("caption"));
    if (!caption.isUndefined()) {
        if (!caption.isBool())
            return std::nullopt;
        view.caption = caption.toBool();
    }
    return view;
}

QString UnitName(DisplayUnit unit)
{
    return NameOf(UnitNames, unit);
}

std::optional<DisplayUnit> UnitNamed(const QJsonValue& json)
{
    return ValueNamed(UnitNames, json);
}

QString OrientationName(PaperOrientation orientation)
{
    return NameOf(OrientationNames, orientation);
}

std::optional<PaperOrientation> OrientationNamed(const QJsonValue& json)
{
    return ValueNamed(OrientationNames, json);
}

std::optional<int> WholeNumber(const QJsonValue& json)
{
    if (!json.isDouble())
        return std::nullopt;
    const double number = json.toDouble();
    if (!std::isfinite(number) || number != std::floor(number) || std::abs(number) > 1e9)
        return std::nullopt;
    return static_cast<int>(number);
}

QString CarriedMemberName(const LayoutPicture& picture)
{
    // Named after the carried file's kind, as far as its ending tells it:
    // the pictures this program keeps without a file are PNG; a page brought
    // back from an earlier version may still hold a bitmap.
    QString suffix = QFileInfo(picture.carriedFile).suffix().toLower();
    suffix.remove(QRegularExpression(QStringLiteral("[^a-z0-9]")));
    if (suffix.isEmpty() || suffix.size() > 8)
        suffix = QStringLiteral("png");
    return QLatin1String(CarriedFolder) + QString::number(picture.slot) + QLatin1Char('.') + suffix;
}

QString LayoutFault(const Layout& layout)
{
    if (layout.pictures.size() > std::size_t(SlotCount))
        return QStringLiteral("more than %1 pictures").arg(SlotCount);
    std::array<bool, SlotCount> taken{};
    for (const LayoutPicture& picture : layout.pictures) {
        if (picture.slot < 0 || picture.slot >= SlotCount)
            return QStringLiteral("a picture in slot %1, which does not exist").arg(picture.slot);
        if (taken[std::size_t(picture.slot)])
            return QStringLiteral("two pictures in slot %1").arg(picture.slot);
        taken[std::size_t(picture.slot)] = true;
        const QRect& place = picture.paper;
        if (picture.quarterTurns < 0 || picture.quarterTurns > 3)
            return QStringLiteral("the picture in slot %1 is turned %2 quarter turns")
                .arg(picture.slot)
                .arg(picture.quarterTurns);
        if (const QString fault = PaperPlaceFault(place.x(), place.y(), place.width(), place.height());
            !fault.isEmpty())
            return QStringLiteral("the picture in slot %1 %2").arg(picture.slot).arg(fault);
        if (!IsProperCrop(picture.view.crop))
            return QStringLiteral("the picture in slot %1 shows a part outside itself").arg(picture.slot);
        if (picture.absolutePath.isEmpty() == picture.carriedFile.isEmpty())
            return QStringLiteral("the picture in slot %1 is neither one file nor carried along")
                .arg(picture.slot);
    }
    return {};
}

QByteArray LayoutToJson(const Layout& layout, const QString& layoutFolder)
{
    std::vector<LayoutPicture> inSlotOrder = layout.pictures;
    std::ranges::sort(inSlotOrder, {}, &LayoutPicture::slot);
    const QDir folder(layoutFolder);
    QJsonArray pictures;
    for (const LayoutPicture& picture : inSlotOrder)
        pictures.append(PictureToJson(picture, folder));
    const QJsonObject settings{
        {QStringLiteral("unit"), UnitName(layout.unit)},
        {QStringLiteral("grid"), layout.grid},
        {QStringLiteral("orientation"), OrientationName(layout.orientation)},
    };
    const bool cropped = std::ranges::any_of(inSlotOrder, [](const LayoutPicture& picture) {
        return !picture.view.ShowsWhole();
    });
    const QJsonObject root{
        {QStringLiteral("format"), QLatin1String(FormatName)},
        {QStringLiteral("version"), cropped ? FormatVersion : UncroppedFormatVersion},
        {QStringLiteral("settings"), settings},
        {QStringLiteral("pictures"), pictures},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

ParsedLayout LayoutFromJson(const QByteArray& json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return {std::nullopt, LayoutFailure::Damaged, QStringLiteral("its description cannot be read")};
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("format")).toString() != QLatin1String(FormatName))
        return {std::nullopt, LayoutFailure::NotALayout, {}};
    const auto version = WholeNumber(root.value(QStringLiteral("version")));
    if (version && *version > FormatVersion)
        return {std::nullopt, LayoutFailure::NewerVersion, {}};
    const auto damaged = [](const char* detail) {
        return ParsedLayout{std::nullopt, LayoutFailure::Damaged, QString::fromLatin1(detail)};
    };
    if (!version || *version < 1)
        return damaged("its version is unknown");

    const QJsonObject settings = root.value(QStringLiteral("settings")).toObject();
    const auto unit = UnitNamed(settings.value(QStringLiteral("unit")));
    const auto orientation = OrientationNamed(settings.value(QStringLiteral("orientation")));
    const QJsonValue grid = settings.value(QStringLiteral("grid"));
    if (!unit || !orientation || !grid.isBool())
        return damaged("its page settings cannot be read");
    Layout layout;
    layout.unit = *unit;
    layout.orientation = *orientation;
    layout.grid = grid.toBool();

    const QJsonValue pictures = root.value(QStringLiteral("pictures"));
    if (!pictures.isArray())
        return damaged("its list of pictures cannot be read");
    if (pictures.toArray().size() > SlotCount)
        return {std::nullopt, LayoutFailure::Damaged, QStringLiteral("more than %1 pictures").arg(SlotCount)};
    for (const QJsonValue& value : pictures.toArray()) {
        QString fault;
        auto picture = PictureFromJson(value, fault);
        if (!picture && !fault.isEmpty())
            return {std::nullopt, LayoutFailure::Damaged, std::move(fault)};
        if (!picture)
            return damaged("a picture's description cannot be read");
        layout.pictures.push_back(std::move(*picture));
    }
    if (QString fault = LayoutFault(layout); !fault.isEmpty())
        return {std::nullopt, LayoutFailure::Damaged, std::move(fault)};
    std::ranges::sort(layout.pictures, {}, &LayoutPicture::slot);
    return {std::move(layout), LayoutFailure::None, {}};
}
