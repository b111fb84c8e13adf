-- Interface texts: rows that are new or changed in db/texts.tsv.
-- Made by the text_migrations tool; released lines are never edited.

-- TLANGHU
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('deflist.hibas', 'A(z) „%s” lista tárolt oszlopai közül ezeket nem lehet értelmezni, ezért kimaradnak:|%s|A lista mentése nélkülük tárolja az oszlopokat.');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('deflist.mentetlen', 'A(z) „%s” lista módosításai nincsenek mentve.|Menti őket, mielőtt másik listára lép?');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('deflist.mentetlenans', 'Mentés|Elvetés|Mégsem');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('deflist.nemfer', 'A(z) „%s” lista oszlopai együtt %.1f mm szélesek, a lapra csak %d mm fér ki.|A nyomtatás nem kicsinyíti az oszlopokat: a szélességeket csökkentse, vagy válasszon más lapállást.|Menti így is?');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('deflist.nemferans', 'Mentés így|Vissza');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('deflist.nincsalap', 'A(z) „%s” listának nincs tárolt alapértelmezett oszlopkészlete; az oszlopok nem változtak.');

-- TLANGEN
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('deflist.hibas', 'These stored columns of the list "%s" cannot be read and are left out:|%s|Saving the list stores its columns without them.');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('deflist.mentetlen', 'The changes of the list "%s" have not been saved.|Save them before moving to another list?');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('deflist.mentetlenans', 'Save|Discard|Cancel');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('deflist.nemfer', 'The columns of the list "%s" are %.1f mm wide together; the page holds only %d mm.|Printing does not shrink the columns: make them narrower or choose the other page orientation.|Save it anyway?');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('deflist.nemferans', 'Save anyway|Back');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('deflist.nincsalap', 'The list "%s" has no stored default columns; the columns have not changed.');

-- TLANGRO
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('deflist.hibas', 'Aceste coloane salvate ale listei „%s” nu pot fi citite şi sunt omise:|%s|Salvarea listei păstrează coloanele fără ele.');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('deflist.mentetlen', 'Modificările listei „%s” nu au fost salvate.|Le salvaţi înainte de a trece la altă listă?');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('deflist.mentetlenans', 'Salvare|Renunţare|Anulare');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('deflist.nemfer', 'Coloanele listei „%s” au împreună %.1f mm, pe pagină încap doar %d mm.|Tipărirea nu micşorează coloanele: reduceţi lăţimile sau alegeţi cealaltă orientare a paginii.|O salvaţi totuşi?');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('deflist.nemferans', 'Salvare aşa|Înapoi');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('deflist.nincsalap', 'Lista „%s” nu are un set implicit de coloane salvat; coloanele nu s-au schimbat.');
