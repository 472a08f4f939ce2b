/* Where GIMP's "Send to Zolleta" puts the pictures it sends, shared by the
 * plug-in that writes them and the program that takes them: each picture
 * is a file of its own, "from-gimp-XXXXXX.bmp" with six characters chosen
 * when it is written, in the folder "zolleta" of the user's cache folder
 * ($XDG_CACHE_HOME, else ~/.cache), which only the user may open. */
#ifndef ZOLLETA_SENT_PICTURES_H
#define ZOLLETA_SENT_PICTURES_H

#define ZOLLETA_SENT_FOLDER "zolleta"
#define ZOLLETA_SENT_PREFIX "from-gimp-"
#define ZOLLETA_SENT_SUFFIX ".bmp"
/* What an older plug-in wrote every picture to. */
#define ZOLLETA_SENT_OLD_NAME "from-gimp.bmp"
/* A sent picture that no Zolleta has taken in this long never will be. */
#define ZOLLETA_SENT_KEEP_SECONDS (24 * 60 * 60)

#endif
