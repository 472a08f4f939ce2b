/* GIMP's "File > Send to Zolleta": brings the image the user is looking at
 * into Zolleta as a new picture.
 *
 * The plug-in notes which image was sent (Zolleta's fetch takes that image
 * while it is open), writes it flattened to a new file of the user's own
 * and starts Zolleta with that file. A Zolleta that runs already is handed over
 * to by that start and fetches the image from GIMP; otherwise Zolleta starts
 * with the picture on its page. */
#include <libgimp/gimp.h>

#include "sent-pictures.h"

#include <errno.h>
#include <glib/gstdio.h>
#include <string.h>
#include <unistd.h>

#define PROCEDURE "plug-in-send-to-zolleta"
#define SENT_IMAGE_NOTE "zolleta-sent-image"

#ifndef ZOLLETA_PROGRAM
#define ZOLLETA_PROGRAM "zolleta"
#endif

static void query (void);
static void run (const gchar *name, gint nparams, const GimpParam *param,
                 gint *nreturn_vals, GimpParam **return_vals);

const GimpPlugInInfo PLUG_IN_INFO = { NULL, NULL, query, run };

MAIN ()

static void
query (void)
{
  static const GimpParamDef arguments[] = {
    { GIMP_PDB_INT32, "run-mode", "The run mode { RUN-INTERACTIVE (0), RUN-NONINTERACTIVE (1) }" },
    { GIMP_PDB_IMAGE, "image", "The image to send" },
    { GIMP_PDB_DRAWABLE, "drawable", "Unused: the whole image is sent as it is shown" }
  };

  gimp_install_procedure (PROCEDURE,
                          "Send the image to Zolleta as a new picture",
                          "Places the image, flattened as it is shown, on Zolleta's page. "
                          "A running Zolleta fetches it; otherwise Zolleta starts with it.",
                          "Orvane", "Orvane", "2026",
                          "Send to _Zolleta", "*", GIMP_PLUGIN,
                          G_N_ELEMENTS (arguments), 0, arguments, NULL);
  gimp_plugin_menu_register (PROCEDURE, "<Image>/File/Send");
}

/* Remembered GIMP-wide, not on the image: a note on the image would count
 * as a change to the user's work. */
static void
note_sent_image (gint32 image)
{
  gchar        *id = g_strdup_printf ("%d", image);
  GimpParasite *note = gimp_parasite_new (SENT_IMAGE_NOTE, 0, strlen (id), id);

  gimp_attach_parasite (note);
  gimp_parasite_free (note);
  g_free (id);
}

/* A copy is flattened and converted, never the user's image. */
static gboolean
write_flattened_bitmap (gint32 image, const gchar *path)
{
  gint32     copy = gimp_image_duplicate (image);
  GimpRGB    white;
  gint32     layer;
  GimpParam *values;
  gint       count;
  gboolean   written;

  if (copy == -1)
    return FALSE;
  gimp_image_undo_disable (copy);
  if (gimp_image_base_type (copy) != GIMP_RGB)
    gimp_image_convert_rgb (copy);
  if (gimp_image_get_precision (copy) != GIMP_PRECISION_U8_GAMMA)
    gimp_image_convert_precision (copy, GIMP_PRECISION_U8_GAMMA);

  /* Our own context, so that the user's background colour stays. */
  gimp_context_push ();
  gimp_rgb_set (&white, 1.0, 1.0, 1.0);
  gimp_context_set_background (&white);
  layer = gimp_image_flatten (copy);
  gimp_context_pop ();

  values = gimp_run_procedure ("file-bmp-save2", &count,
                               GIMP_PDB_INT32, GIMP_RUN_NONINTERACTIVE,
                               GIMP_PDB_IMAGE, copy,
                               GIMP_PDB_DRAWABLE, layer,
                               GIMP_PDB_STRING, path,
                               GIMP_PDB_STRING, path,
                               GIMP_PDB_INT32, 0, /* no run-length coding */
                               GIMP_PDB_INT32, 1, /* the plain header */
                               GIMP_PDB_INT32, 3, /* 24 bits a pixel */
                               GIMP_PDB_END);
  written = layer != -1 && count > 0 && values[0].data.d_status == GIMP_PDB_SUCCESS;
  gimp_destroy_params (values, count);
  gimp_image_delete (copy);
  return written;
}

/* Sent pictures that no Zolleta took (it could not start, or refused the
 * picture) are removed at a later send; Zolleta removes those it takes. */
static void
remove_old_sends (const gchar *folder)
{
  GDir        *dir = g_dir_open (folder, 0, NULL);
  const gchar *name;
  gint64       now = g_get_real_time () / G_USEC_PER_SEC;

  if (!dir)
    return;
  while ((name = g_dir_read_name (dir)) != NULL)
    {
      gchar     *path;
      GStatBuf   info;

      if (!g_str_has_prefix (name, ZOLLETA_SENT_PREFIX) && strcmp (name, ZOLLETA_SENT_OLD_NAME) != 0)
        continue;
      path = g_build_filename (folder, name, NULL);
      if (g_lstat (path, &info) == 0 && S_ISREG (info.st_mode)
          && now - (gint64) info.st_mtime > ZOLLETA_SENT_KEEP_SECONDS)
        g_unlink (path);
      g_free (path);
    }
  g_dir_close (dir);
}

/* Each picture goes to a file of its own, in a folder only this user can
 * open: a layout may still name an earlier one, and two quick sends must
 * not write over each other. Nothing else knows the name until Zolleta is
 * started with it, so the file can be written in place. */
static gchar *
export_for_zolleta (gint32 image, GError **error)
{
  gchar *folder = g_build_filename (g_get_user_cache_dir (), ZOLLETA_SENT_FOLDER, NULL);
  gchar *path = g_build_filename (folder, ZOLLETA_SENT_PREFIX "XXXXXX" ZOLLETA_SENT_SUFFIX, NULL);
  gint   file = -1;

  if (g_mkdir_with_parents (folder, 0700) != 0 || g_chmod (folder, 0700) != 0)
    g_set_error (error, G_FILE_ERROR, g_file_error_from_errno (errno),
                 "The folder %s cannot be used: %s", folder, g_strerror (errno));
  else if ((file = g_mkstemp (path)) == -1)
    g_set_error (error, G_FILE_ERROR, g_file_error_from_errno (errno),
                 "No file can be made in %s: %s", folder, g_strerror (errno));
  else
    {
      close (file);
      if (!write_flattened_bitmap (image, path))
        {
          g_set_error (error, G_FILE_ERROR, G_FILE_ERROR_FAILED,
                       "The image could not be written to %s", path);
          g_unlink (path);
        }
    }

  if (*error == NULL)
    remove_old_sends (folder);
  g_free (folder);
  if (*error != NULL)
    {
      g_free (path);
      return NULL;
    }
  return path;
}

/* The program built beside this plug-in, or "zolleta" on the PATH. */
static gboolean
start_zolleta (const gchar *picture, GError **error)
{
  const gchar *program = g_file_test (ZOLLETA_PROGRAM, G_FILE_TEST_IS_EXECUTABLE)
                           ? ZOLLETA_PROGRAM : "zolleta";
  gchar *argv[] = { (gchar *) program, (gchar *) picture, NULL };

  return g_spawn_async (NULL, argv, NULL,
                        G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL,
                        NULL, NULL, NULL, error);
}

static void
run (const gchar *name, gint nparams, const GimpParam *param,
     gint *nreturn_vals, GimpParam **return_vals)
{
  static GimpParam values[2];
  GError          *error = NULL;
  gchar           *picture = NULL;

  *nreturn_vals = 1;
  *return_vals = values;
  values[0].type = GIMP_PDB_STATUS;
  values[0].data.d_status = GIMP_PDB_SUCCESS;

  if (strcmp (name, PROCEDURE) != 0 || nparams < 2)
    {
      values[0].data.d_status = GIMP_PDB_CALLING_ERROR;
      return;
    }

  note_sent_image (param[1].data.d_image);
  picture = export_for_zolleta (param[1].data.d_image, &error);
  if (picture && !start_zolleta (picture, &error))
    g_unlink (picture);

  if (error)
    {
      *nreturn_vals = 2;
      values[0].data.d_status = GIMP_PDB_EXECUTION_ERROR;
      values[1].type = GIMP_PDB_STRING;
      values[1].data.d_string = g_strdup_printf ("Send to Zolleta: %s", error->message);
      if (param[0].data.d_int32 == GIMP_RUN_INTERACTIVE)
        g_message ("%s", values[1].data.d_string);
      g_error_free (error);
    }
  g_free (picture);
}
