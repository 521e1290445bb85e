-- Sample organisations for trying the program (scripts/run --demo, first run only).
-- Stored as a registration would store them: no empty column, defaults filled in.
insert into firme (cui, prefix, denumire, sufix, codjudet, loc, sector, str, nr, bloc, scara, ap, codpostal,
  telefon, email, banca, cont, faliment, lcui, ldenumire, lcodjudet, lloc, lsector, lstr, lnr, lbloc, lscara,
  lap, lcodpostal, lemail, ltelefon, lzi, lln, lan,
  c252000, c752000, d2000, p2000, c252001, c752001, d2001, p2001, c252002, c752002, d2002, p2002,
  c252003, c752003, d2003, p2003, c252004, c752004, d2004, p2004, c252005, c752005, d2005, p2005,
  c252006, c752006, d2006, p2006, numerep, prenumerep, funcrep) values
('15000009', 1, 'EXEMPLU CONSTRUCT', 1, '12', 'CLUJ-NAPOCA', 0, 'MOTILOR', '12', 'A1', '2', '14', '400001',
  '0264123456', 'office@exemplu.ro', 'BANCA TRANSILVANIA', 'RO49BTRL01301202925689XX', 0, '0', ' ', ' ', ' ', 0,
  ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0, 0, 0,
  120, 0, 0, 0, 135, 0, 0, 0, 150, 0, 12, 3, 160, 0, 0, 0, 170, 0, 0, 0, 180, 0, 0, 0,
  0, 0, 0, 0, 'POPESCU', 'ION', 'ADMINISTRATOR'),
('2850101000002', 2, 'IONESCU MARIA', 0, '40', 'BUCURESTI', 3, 'UNIRII', '7', ' ', ' ', ' ', '030167',
  ' ', ' ', 'fara banca', 'fara iban', 0, '0', ' ', ' ', ' ', 0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0, 0, 0,
  0, 45, 0, 0, 0, 48, 0, 0, 0, 50, 0, 0, 0, 52, 2, 1, 0, 55, 0, 0, 0, 60, 0, 0,
  0, 60, 4, 1, 'IONESCU', 'MARIA', 'TITULAR'),
('23456783', 1, 'VECHI TEXTIL', 2, '08', 'BRASOV', 0, 'LUNGA', '100', ' ', ' ', ' ', '500035',
  '0268111222', ' ', 'BRD', 'RO20BRDE080SV12345678080', 1, '19', 'LICHIDARE EXPERT IPURL', '40', 'BUCURESTI', 2,
  'VICTORIEI', '3', ' ', ' ', ' ', '010061', ' ', '0213334444', 15, 6, 2005,
  900, 300, 40, 10, 950, 310, 45, 12, 990, 320, 50, 15, 1000, 330, 60, 20, 1100, 340, 70, 25, 1200, 350, 80, 30,
  1200, 350, 300, 120, 'DUMITRU', 'ELENA', 'DIRECTOR GENERAL');
