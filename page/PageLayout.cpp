/*
 * Carries the page between the window and plain values. Settings are put back by setting the
 * form's buttons and running their click handlers, so the page changes just as it does for the
 * user. The orientation is read from and written to the current printer, not the form.
 */
#include "page/PageLayout.h"

#include "app/Unit1.h"
#include "page/ImageSlots.h"
#include "platform/Printer.h"

#include <QFrame>
#include <QToolButton>

std::vector<PlacedPicture> PicturesOnPage(const SlotArray& slots)
{
    std::vector<PlacedPicture> pictures;
    for (int index = 0; index < SlotCount; ++index) {
        const ImageSlot& slot = slots[std::size_t(index)];
        if (slot.InUse && slot.Frame && slot.Stored)
            pictures.push_back(
                {index, slot.Paper, slot.WidthToHeight, slot.HeightToWidth, slot.Stored, slot.View});
    }
    return pictures;
}

PageSettings CurrentPageSettings(const TForm1& form)
{
    PageSettings settings;
    settings.unit = form.SpeedButton9()->isChecked() ? DisplayUnit::Millimetres : DisplayUnit::Inches;
    settings.grid = form.SpeedButton7()->isChecked();
    settings.orientation = platform::CurrentPrinter().Orientation() == platform::PageOrientation::Landscape
                               ? PaperOrientation::Landscape
                               : PaperOrientation::Portrait;
    return settings;
}

void ShowPageSettings(TForm1& form, const PageSettings& settings)
{
    platform::CurrentPrinter().SetOrientation(settings.orientation == PaperOrientation::Landscape
                                                  ? platform::PageOrientation::Landscape
                                                  : platform::PageOrientation::Portrait);
    form.SpeedButton7()->setChecked(settings.grid);
    // setChecked does not emit clicked, so the handler is called here.
    form.SpeedButton7Click(form.SpeedButton7());
    // The unit switch fits the page to the printer in its new orientation.
    form.SpeedButton9()->setChecked(settings.unit == DisplayUnit::Millimetres);
    // Runs even when the unit stays the same, since the page must still be fitted to the
    // orientation set above.
    form.SpeedButton9Click(form.SpeedButton9());
}

void ClearPageFor(TForm1& form, const PageSettings& settings)
{
    // The slots are emptied first, so the unit switch in ShowPageSettings has no frames to carry
    // over.
    form.ClearAllSlots();
    form.CloseExactCoordinatesEditor();
    ShowPageSettings(form, settings);
}

void PutPictureAt(TForm1& form, int slot, const QRect& paper, StoredPictureRef picture, const PictureView& view)
{
    // The frame keeps the proportions of the part it shows.
    const double width = picture->Size().width() * view.crop.width();
    // Neither the picture nor its crop may be empty, as width and height divide each other below.
    // A 4000 x 3000 picture cropped to half its width gives 2000 / 3000 = 0.667 and 1.5.
    const double height = picture->Size().height() * view.crop.height();
    form.PutPictureOnPaper(slot, std::move(picture), paper, width / height, height / width, view);
}
