-- Interface texts: rows that are new or changed in db/texts.tsv.
-- Made by the text_migrations tool; released lines are never edited.

-- TLANGHU
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('cikk.nevkell', 'Adja meg a cikk nevét!');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('cikk.vizhiba', 'Az alap víztartalom legalább 0 és 100-nál kisebb legyen (megadva: %s).');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fgk.efuvarbtn.hint', 'Fuvarozók');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fgk.efuvardel.hint', 'Fuvarozó törlése');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fgk.eorszagbtn.hint', 'Országok');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fgk.epartnerbtn.hint', 'Partnerek');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fgk.epartnerdel.hint', 'Partner törlése');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fgk.etaradel.hint', 'Tára törlése');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fmnem.gbmezok', 'Mezők');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fpartner.eorszagbtn.hint', 'Országok');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('ftblview.btntorol', '&Töröl');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('gk.frszfoglalt', 'A(z) %s rendszámú jármű már szerepel a nyilvántartásban.');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('gk.frszkell', 'Adja meg a rendszámot!');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('karakterhiba', 'A(z) „%s” mezőben olyan karakter van, amelyet az adatbázis nem tud tárolni: %s');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('kod.nevfoglalt', 'A(z) %s kód már szerepel ebben a listában.');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('kod.nevkell', 'Adja meg a kód megnevezését!');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('partner.nevkell', 'Adja meg a partner nevét!');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('torles.cim', 'Törlés');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('torles.hiba', 'A sor nem törölhető:|%s');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('torles.hivatkozas', 'A sor nem törölhető, mert más adatok hivatkoznak rá. Tegye inaktívvá!');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('torles.inaktiv', 'A(z) %s sort mérlegjegyek vagy más törzsadatok használják, ezért nem töröltük, hanem inaktívvá tettük. Az „Aktív / Minden” gombbal újra megjeleníthető.');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('torles.kerdes', 'Biztosan törli: %s?');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('torles.kerdesa', 'Törlés|Mégsem');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('torles.utkozes', 'A sort egy másik munkahely éppen módosítja. Próbálja újra később!');

-- TLANGEN
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('cikk.nevkell', 'Enter the article''s name.');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('cikk.vizhiba', 'The base moisture must be at least 0 and below 100 (given: %s).');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fgk.efuvarbtn.hint', 'Carriers');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fgk.efuvardel.hint', 'Clear the carrier');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fgk.eorszagbtn.hint', 'Countries');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fgk.epartnerbtn.hint', 'Partners');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fgk.epartnerdel.hint', 'Clear the partner');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fgk.etaradel.hint', 'Clear the tare');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fmnem.gbmezok', 'Fields');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fpartner.eorszagbtn.hint', 'Countries');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('ftblview.btntorol', '&Delete');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('gk.frszfoglalt', 'A vehicle with the plate %s is already registered.');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('gk.frszkell', 'Enter the plate number.');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('karakterhiba', 'The field “%s” holds a character the database cannot store: %s');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('kod.nevfoglalt', 'The code %s is already in this list.');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('kod.nevkell', 'Enter the name of the code.');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('partner.nevkell', 'Enter the partner''s name.');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('torles.cim', 'Delete');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('torles.hiba', 'The row cannot be deleted:|%s');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('torles.hivatkozas', 'The row cannot be deleted because other data refer to it. Make it inactive instead.');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('torles.inaktiv', '%s is used by tickets or other master data, so it was made inactive instead of deleted. “Active / All” shows it again.');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('torles.kerdes', 'Do you really want to delete %s?');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('torles.kerdesa', 'Delete|Cancel');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('torles.utkozes', 'Another workstation is changing this row right now. Try again later.');

-- TLANGRO
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('cikk.nevkell', 'Introduceţi denumirea articolului.');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('cikk.vizhiba', 'Umiditatea de bază trebuie să fie cel puţin 0 şi sub 100 (introdus: %s).');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fgk.efuvarbtn.hint', 'Transportatori');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fgk.efuvardel.hint', 'Şterge transportatorul');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fgk.eorszagbtn.hint', 'Ţări');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fgk.epartnerbtn.hint', 'Parteneri');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fgk.epartnerdel.hint', 'Şterge partenerul');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fgk.etaradel.hint', 'Şterge tara');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fmnem.gbmezok', 'Câmpuri');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fpartner.eorszagbtn.hint', 'Ţări');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('ftblview.btntorol', 'Ş&terge');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('gk.frszfoglalt', 'Un vehicul cu numărul %s este deja înregistrat.');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('gk.frszkell', 'Introduceţi numărul de înmatriculare.');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('karakterhiba', 'Câmpul „%s” conţine un caracter pe care baza de date nu îl poate stoca: %s');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('kod.nevfoglalt', 'Codul %s există deja în această listă.');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('kod.nevkell', 'Introduceţi denumirea codului.');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('partner.nevkell', 'Introduceţi numele partenerului.');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('torles.cim', 'Ştergere');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('torles.hiba', 'Rândul nu poate fi şters:|%s');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('torles.hivatkozas', 'Rândul nu poate fi şters deoarece alte date fac referire la el. Faceţi-l inactiv.');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('torles.inaktiv', '%s este folosit de tichete sau alte date de bază, de aceea a fost făcut inactiv în loc să fie şters. „Active / Toate” îl afişează din nou.');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('torles.kerdes', 'Sigur ştergeţi %s?');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('torles.kerdesa', 'Ştergere|Anulare');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('torles.utkozes', 'O altă staţie modifică acum acest rând. Încercaţi din nou mai târziu.');
