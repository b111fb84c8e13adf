-- Interface texts: rows that are new or changed in db/texts.tsv.
-- Made by the text_migrations tool; released lines are never edited.

-- TLANGHU
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fpdfview.btnclose', 'Bezár');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fpdfview.btnfit.hint', 'Oldalszélesség (Ctrl+0)');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fpdfview.btnnext.hint', 'Következő oldal');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fpdfview.btnprev.hint', 'Előző oldal');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fpdfview.btnzoomin.hint', 'Nagyítás (Ctrl++)');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fpdfview.btnzoomout.hint', 'Kicsinyítés (Ctrl+-)');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fpdfview.caption', 'Kézikönyv');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('kezikonyv.hibas', 'A kézikönyv nem nyitható meg: %s|(%s)');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('kezikonyv.nincs', 'A kézikönyv nem található:|%s');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('mentes.kulon', 'A biztonsági mentés a program külön funkciójaként érkezik.|A mentőprogram nincs telepítve: %s');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('suly.mozog', 'mozog');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('suly.stabil', 'stabil');

-- TLANGEN
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fpdfview.btnclose', 'Close');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fpdfview.btnfit.hint', 'Fit to width (Ctrl+0)');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fpdfview.btnnext.hint', 'Next page');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fpdfview.btnprev.hint', 'Previous page');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fpdfview.btnzoomin.hint', 'Zoom in (Ctrl++)');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fpdfview.btnzoomout.hint', 'Zoom out (Ctrl+-)');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fpdfview.caption', 'User manual');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('kezikonyv.hibas', 'The user manual cannot be opened: %s|(%s)');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('kezikonyv.nincs', 'The user manual was not found:|%s');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('mentes.kulon', 'Backup comes with a feature of its own.|The backup program is not installed: %s');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('suly.mozog', 'moving');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('suly.stabil', 'stable');

-- TLANGRO
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fpdfview.btnclose', 'Închidere');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fpdfview.btnfit.hint', 'Potrivire la lăţime (Ctrl+0)');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fpdfview.btnnext.hint', 'Pagina următoare');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fpdfview.btnprev.hint', 'Pagina anterioară');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fpdfview.btnzoomin.hint', 'Mărire (Ctrl++)');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fpdfview.btnzoomout.hint', 'Micşorare (Ctrl+-)');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fpdfview.caption', 'Manual de utilizare');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('kezikonyv.hibas', 'Manualul de utilizare nu poate fi deschis: %s|(%s)');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('kezikonyv.nincs', 'Manualul de utilizare nu a fost găsit:|%s');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('mentes.kulon', 'Salvarea de siguranţă vine cu o funcţie separată a programului.|Programul de salvare nu este instalat: %s');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('suly.mozog', 'în mişcare');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('suly.stabil', 'stabil');
