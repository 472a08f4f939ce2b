// The layout.json inside a layout file: the layout's settings and pictures
// as JSON, and the rules a layout must keep to be written or read.
#pragma once

#include "layouts/LayoutFile.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The archive member that holds a layout's description.
inline constexpr char LayoutJsonMember[] = "layout.json";

// The archive member that carries the bytes of picture (a carried one).
[[nodiscard]] QString CarriedMemberName(const LayoutPicture& picture);

// What is wrong with layout for saving or opening it (a slot twice, a value
// out of range, a picture that is neither a file nor carried), or "".
[[nodiscard]] QString LayoutFault(const Layout& layout);

// layout as JSON in slot order, file pictures also relative to layoutFolder
// and carried pictures named by their archive member.
[[nodiscard]] QByteArray LayoutToJson(const Layout& layout, const QString& layoutFolder);

struct ParsedLayout {
    std::optional<Layout> layout;   // carried pictures have their member name in carriedFile
    LayoutFailure failure = LayoutFailure::None;
    QString detail;                 // what exactly is wrong, for a damaged layout
};

// The layout described by json, in slot order, or why it is not one.
[[nodiscard]] ParsedLayout LayoutFromJson(const QByteArray& json);

// The names a unit and an orientation are written under, and back; nothing
// for a name that is none of them.
[[nodiscard]] QString UnitName(DisplayUnit unit);
[[nodiscard]] std::optional<DisplayUnit> UnitNamed(const QJsonValue& json);
[[nodiscard]] QString OrientationName(PaperOrientation orientation);
[[nodiscard]] std::optional<PaperOrientation> OrientationNamed(const QJsonValue& json);

// A JSON number that is a whole number of at most a billion; anything else
// is not a count or a place.
[[nodiscard]] std::optional<int> WholeNumber(const QJsonValue& json);

// Whether crop names a part of a picture: finite, not empty, and within the
// whole picture (0..1 on each axis, allowing for the rounding of turns).
[[nodiscard]] bool IsProperCrop(const QRectF& crop);

// Writes view into a picture's json: "crop" only for a part of the picture,
// "caption" only when the name is written; a picture written without them
// reads as the whole picture without a caption, as earlier versions wrote
// every picture.
void ViewToJson(QJsonObject& json, const PictureView& view);
// The view a picture's json tells, or nothing when "crop" or "caption" is
// there but not of its kind (the crop is not checked for its range here).
[[nodiscard]] std::optional<PictureView> ViewFromJson(const QJsonObject& json);
