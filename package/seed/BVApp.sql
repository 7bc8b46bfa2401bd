-- The seed of the main local database (Caches/BVApp.db): the tables the program creates at
-- start-up, empty. Rebuild package/BVApp.db with ./make_seed.sh after changing this file.
CREATE TABLE IF NOT EXISTS 'DATABASE_JSON' ('NetworkAPI' TEXT, 'JsonData' TEXT, 'RefreshTime' TEXT);
CREATE TABLE IF NOT EXISTS 'COLLECT_DATABASE' ('ColumnType' INTEGER, 'Module_id' TEXT, 'Detail_id' TEXT, 'Collect_time' TEXT, 'Title' TEXT, 'ImageUrl_array' TEXT, 'Tuji_count' TEXT);
CREATE TABLE IF NOT EXISTS 'tb_favourite' ('id' TEXT, 'memberId' TEXT, 'type' TEXT, 'relationId' TEXT, 'title' TEXT, 'brief' TEXT, 'picture' TEXT, 'memberName' TEXT, 'avatar' TEXT, 'templateId' TEXT, 'createTime' TEXT);
CREATE TABLE IF NOT EXISTS 'BGIMAGEDATA_PELTO' ('JsonData' TEXT);
CREATE TABLE IF NOT EXISTS 'HistoryClickTable' ('titleStr' TEXT);
