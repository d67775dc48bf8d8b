/* Writes TYPES.DB beside it through pxlib (another writer of the Paradox format than ours), the
 * table that paradox_test.cpp reads: one row of every type pxlib writes, one of empty fields, one
 * of zeros. Not built with the project; to make the file again (pxlib-dev):
 *   gcc maak_types.c -o maak_types $(pkg-config --cflags --libs pxlib) && ./maak_types TYPES.DB
 */
#include <paradox.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
int main(int argc, char** argv) {
  pxdoc_t* px = PX_new();
  int n = 10;
  pxfield_t* f = (pxfield_t*)px->malloc(px, n * sizeof(pxfield_t), "f");
  const char* names[] = {"Kode","Naam","Actief","Tijd","Moment","Bedrag","Ruw","Klein","Datum","Prijs"};
  char types[] = {pxfLong, pxfAlpha, pxfLogical, pxfTime, pxfTimestamp, pxfBCD, pxfBytes, pxfShort, pxfDate, pxfCurrency};
  int lens[] = {4, 20, 1, 4, 8, 17, 4, 2, 4, 8};
  int dcs[] = {0,0,0,0,0,2,0,0,0,0};
  for (int i = 0; i < n; ++i) { f[i].px_fname = strcpy(px->malloc(px, strlen(names[i])+1, "n"), names[i]); f[i].px_ftype = types[i]; f[i].px_flen = lens[i]; f[i].px_fdc = dcs[i]; }
  if (PX_create_file(px, f, n, argv[1], pxfFileTypNonIndexDB) < 0) { fprintf(stderr, "create\n"); return 1; }
  PX_set_parameter(px, "codepage", "1252");
  int rs = 0; for (int i = 0; i < n; ++i) rs += (types[i]==pxfBCD?17:lens[i]);
  char* d = calloc(1, rs);
  int o = 0;
  PX_put_data_long(px, d + o, 4, 7); o += 4;
  PX_put_data_alpha(px, d + o, 20, "Cr\xe8me"); o += 20;
  PX_put_data_byte(px, d + o, 1, 1); o += 1;
  PX_put_data_long(px, d + o, 4, (13*3600+45*60+30)*1000+250); o += 4;
  PX_put_data_double(px, d + o, 8, 738886.0 * 86400000.0 + 49530250.0); o += 8;
  PX_put_data_bcd(px, d + o, 2, "-1234.56"); o += 17;
  PX_put_data_bytes(px, d + o, 4, "\x01\x02\x03\x04"); o += 4;
  PX_put_data_short(px, d + o, 2, -5); o += 2;
  PX_put_data_long(px, d + o, 4, 738886); o += 4; /* days */
  PX_put_data_double(px, d + o, 8, 12.95); o += 8;
  PX_put_record(px, d);
  memset(d, 0, rs);
  PX_put_record(px, d); /* every field empty */
  memset(d, 0, rs); o = 0;
  PX_put_data_long(px, d + o, 4, 0); o += 4;
  PX_put_data_alpha(px, d + o, 20, "x"); o += 20;
  PX_put_data_byte(px, d + o, 1, 0); o += 1;
  PX_put_data_long(px, d + o, 4, 0); o += 4;
  o += 8;
  PX_put_data_bcd(px, d + o, 2, "0.07"); o += 17;
  o += 4;
  PX_put_data_short(px, d + o, 2, 0); o += 2;
  o += 4;
  PX_put_data_double(px, d + o, 8, -3.5); o += 8;
  PX_put_record(px, d);
  PX_close(px); PX_delete(px);
  return 0;
}
