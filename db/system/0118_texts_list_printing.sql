-- Interface texts: rows that are new or changed in db/texts.tsv.
-- Made by the text_migrations tool; released lines are never edited.

-- TLANGHU
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('ll.hibaslista', 'A(z) „%s” lista oszlopainak leírása sérült (%d. tétel: „%s”), ezért a lista nem nyomtatható.|Állítsa be és mentse újra a listát a Beállítások „Definiálható listák” lapján.');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('ll.szeles', 'Széles lista');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('ll.szelesa', 'Nyomtatás így|Mégsem');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('ll.szelesq', 'A(z) „%s” lista oszlopai %.1f mm szélesek, a lapra legfeljebb %d mm fér.|A jobb szélső oszlopok lelógnak a lapról. Kinyomtatja így is?');

-- TLANGEN
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('ll.hibaslista', 'The column definition of the list “%s” is damaged (entry %d: “%s”), so the list cannot be printed.|Set the list up again and save it on the “Definable lists” tab of the options page.');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('ll.szeles', 'Wide list');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('ll.szelesa', 'Print as it is|Cancel');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('ll.szelesq', 'The columns of the list “%s” are %.1f mm wide; at most %d mm fit on the page.|The rightmost columns will run off the page. Print it anyway?');

-- TLANGRO
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('ll.hibaslista', 'Definiţia coloanelor listei „%s” este deteriorată (elementul %d: „%s”), lista nu poate fi tipărită.|Configuraţi şi salvaţi din nou lista în fila „Liste definibile” a paginii de setări.');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('ll.szeles', 'Listă prea lată');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('ll.szelesa', 'Tipăreşte aşa|Anulare');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('ll.szelesq', 'Coloanele listei „%s” au %.1f mm lăţime; pe pagină încap cel mult %d mm.|Coloanele din dreapta vor ieşi din pagină. Tipăriţi totuşi?');
