/*
 * Collects picture paths from the arguments; empty ones do not use up a slot, and no path is
 * checked for existence.
 */
#include "app/CommandLine.h"

#include "app/Unit1.h"

#include <QFileInfo>

QStringList CommandLinePictures(const QStringList& arguments)
{
    QStringList pictures;
    for (qsizetype i = 1; i < arguments.size() && pictures.size() < SlotCount; ++i)
        if (!arguments.at(i).isEmpty())
            pictures << QFileInfo(arguments.at(i)).absoluteFilePath();
    return pictures;
}
