#include "output/PageJob.h"

#include "page/PictureStore.h"
#include "page/SlotTable.h"
#include "platform/JobQueue.h"

PageRequest RequestForPage(const PagePictures& page, const QWidget* previewPanel, QSize outputSize)
{
    PageRequest request;
    request.pictures = PlacedPictures(page.SlotTable);
    request.previewSize = PreviewClientSize(previewPanel);
    request.outputSize = outputSize;
    request.workFolder = page.Pictures ? page.Pictures->Folder() : QString();
    return request;
}

OutputProgress JobProgress(platform::JobControl& control)
{
    return [&control](int done, int total) {
        control.Progress(done, total);
        return !control.Cancelled();
    };
}
