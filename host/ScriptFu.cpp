#include "host/ScriptFu.h"

namespace host {
namespace {

// Defines zolleta-still-wanted and zolleta-write-status. The bridge makes
// the status file, empty, before it hands the script over and removes it
// when it gives up; GIMP may run the script long after that, and a script
// whose bridge is gone writes nothing that would be left behind.
QString StatusWriter(const QString& statusPath)
{
    return QStringLiteral(
               "(define (zolleta-still-wanted)\n"
               "  (let ((port (catch #f (open-input-file %1))))\n"
               "    (if port (begin (close-input-port port) #t) #f)))\n"
               "(define (zolleta-write-status text)\n"
               "  (if (zolleta-still-wanted)\n"
               "      (let ((port (open-output-file %1)))\n"
               "        (display text port) (newline port) (close-output-port port))))\n")
        .arg(ScriptFuString(statusPath));
}

}  // namespace

QString ScriptFuString(const QString& text)
{
    QString literal;
    literal.reserve(text.size() + 2);
    literal += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': literal += QLatin1String("\\\\"); break;
        case '"': literal += QLatin1String("\\\""); break;
        case '\n': literal += QLatin1String("\\n"); break;
        case '\r': literal += QLatin1String("\\r"); break;
        case '\t': literal += QLatin1String("\\t"); break;
        default: literal += c;
        }
    }
    literal += QLatin1Char('"');
    return literal;
}

QString GetBufferScript(const QString& bitmapPath, const QString& statusPath)
{
    // The copy is flattened, not the user's image: converting or flattening
    // in place would change the user's work and mark it unsaved. The white
    // background is set in a context of the script's own, or the user's
    // toolbox colour would change too.
    return StatusWriter(statusPath) + QStringLiteral(
        "(define (zolleta-sent-image)\n"
        "  (catch -1 (string->number (caddr (car (gimp-get-parasite %1))))))\n"
        "(define (zolleta-user-image)\n"
        "  (let ((sent (zolleta-sent-image)))\n"
        "    (if (and (number? sent) (> sent 0) (= TRUE (car (gimp-image-is-valid sent))))\n"
        "        sent\n"
        "        (let ((images (gimp-image-list)))\n"
        "          (if (> (car images) 0) (vector-ref (cadr images) 0) -1)))))\n"
        "(define (zolleta-write-flattened image path)\n"
        "  (let* ((copy (car (gimp-image-duplicate image)))\n"
        "         (written\n"
        "           (catch #f\n"
        "             (gimp-image-undo-disable copy)\n"
        "             (if (not (= (car (gimp-image-base-type copy)) RGB))\n"
        "                 (gimp-image-convert-rgb copy))\n"
        "             (if (not (= (car (gimp-image-get-precision copy)) PRECISION-U8-GAMMA))\n"
        "                 (gimp-image-convert-precision copy PRECISION-U8-GAMMA))\n"
        "             (gimp-context-push)\n"
        "             (let ((layer (catch #f (gimp-context-set-background '(255 255 255))\n"
        "                                    (car (gimp-image-flatten copy)))))\n"
        "               (gimp-context-pop)\n"
        "               (file-bmp-save2 RUN-NONINTERACTIVE copy layer path path 0 1 3))\n"
        "             #t)))\n"
        "    (gimp-image-delete copy)\n"
        "    written))\n"
        "(let ((image (catch -1 (zolleta-user-image))))\n"
        "  (zolleta-write-status\n"
        "    (cond ((not (zolleta-still-wanted)) \"gone\")\n"
        "          ((= image -1) \"error: GIMP has no open image\")\n"
        "          ((catch #f (zolleta-write-flattened image %2)) \"ok\")\n"
        "          (else \"error: GIMP could not write the image as a bitmap\"))))\n")
        .arg(ScriptFuString(QLatin1String(SentImageNote)), ScriptFuString(bitmapPath));
}

QString SetBufferScript(const QString& picturePath, const QString& statusPath)
{
    return StatusWriter(statusPath) + QStringLiteral(
        "(define (zolleta-open path)\n"
        "  (let ((image (car (gimp-file-load RUN-NONINTERACTIVE path path))))\n"
        "    (gimp-display-new image)\n"
        "    (gimp-displays-flush)\n"
        "    #t))\n"
        "(zolleta-write-status\n"
        "  (if (catch #f (zolleta-open %1))\n"
        "      \"ok\"\n"
        "      \"error: GIMP could not open the picture\"))\n")
        .arg(ScriptFuString(picturePath));
}

}  // namespace host
